/*
 * Builds a one-line input dialog and runs it in integer form. The constructor lays out prompt,
 * entry and buttons; the buttons end the dialog through accept or reject. In integer mode the
 * dialog filters its entry's key presses, and RunIntegerInputBox turns the accepted text into a
 * number.
 */
#include "ui/qt/input_box.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialog_texts.h"
#include "app/integer_entry.h"
#include "ui/qt/qt_text.h"

namespace velunar {

InputBox::InputBox(QWidget* owner, const QString& prompt, const QString& title,
                   const QString& initial, bool integerMode)
    : QDialog(owner), entry_(new QLineEdit(initial, this)), integerMode_(integerMode) {
  setObjectName(QStringLiteral("inputBox"));
  setWindowTitle(title.isEmpty() ? ToQString(kInputBoxDefaultTitle) : title);
  setWindowModality(Qt::WindowModal);

  auto* layout = new QVBoxLayout(this);
  auto* promptLabel = new QLabel(prompt, this);
  promptLabel->setObjectName(QStringLiteral("inputPrompt"));
  promptLabel->setTextFormat(Qt::PlainText);
  promptLabel->setVisible(!prompt.isEmpty());
  layout->addWidget(promptLabel);

  entry_->setObjectName(QStringLiteral("inputEntry"));
  entry_->setMinimumWidth(kInputEntryWidth);
  entry_->selectAll();
  if (integerMode_) {
    // Composed input would bypass the key filter.
    entry_->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Installed in integer mode alone, which is why eventFilter does not test `integerMode_`
    // itself.
    entry_->installEventFilter(this);
  }
  layout->addWidget(entry_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(ToQString(kInputOkCaption), this);
  ok->setObjectName(QStringLiteral("inputOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(ToQString(kInputCancelCaption), this);
  cancel->setObjectName(QStringLiteral("inputCancel"));
  // Keeps Cancel from becoming the default button when it gets the focus, so Enter still presses
  // OK.
  cancel->setAutoDefault(false);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Holds the dialog at its layout's size hint, so the user cannot resize it and the entry's
  // minimum width counts towards its width.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  entry_->setFocus();
}

QString InputBox::Entry() const {
  return entry_->text();
}

bool InputBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == entry_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    // Shortcuts such as Ctrl+V (paste) and control keys such as Backspace pass.
    const bool shortcut =
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Keys without text, such as the arrows, pass as well, since all_of is true for an empty
    // range. One refused character drops the whole key press.
    if (!shortcut && !std::all_of(typed.begin(), typed.end(),
                                  [](QChar c) { return IntegerEntryTakes(c.unicode()); })) {
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

int RunIntegerInputBox(QWidget* owner, const QString& prompt, const QString& title, int target) {
  // The box is a child of `owner`, which may be destroyed while exec runs its event loop; the
  // QPointer then turns null instead of dangling.
  QPointer<InputBox> box = new InputBox(owner, prompt, title, QString(), true);
  const int result = box->exec();
  // The owner may be gone by now, and the box with it.
  if (box.isNull()) return target;
  // The entry has to be read before the box is deleted.
  const int value = result == QDialog::Accepted ? ParseInteger(ToText(box->Entry())) : target;
  delete box.data();
  return value;
}

}  // namespace velunar
