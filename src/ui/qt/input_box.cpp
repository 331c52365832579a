#include "ui/qt/input_box.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/integer_entry.h"
#include "ui/qt/qt_text.h"

namespace velunar {
namespace {

// A typed character the integer entry takes.
bool IsIntegerKey(QChar c) {
  return (c >= u'0' && c <= u'9') || c == u'-';
}

}  // namespace

InputBox::InputBox(QWidget* owner, const QString& prompt, const QString& title,
                   const QString& initial, bool integerMode)
    : QDialog(owner), entry_(new QLineEdit(initial, this)), integerMode_(integerMode) {
  setObjectName(QStringLiteral("inputBox"));
  setWindowTitle(title.isEmpty() ? QStringLiteral("请输入：") : title);
  setWindowModality(Qt::WindowModal);

  auto* layout = new QVBoxLayout(this);
  auto* promptLabel = new QLabel(prompt, this);
  promptLabel->setObjectName(QStringLiteral("inputPrompt"));
  promptLabel->setTextFormat(Qt::PlainText);
  promptLabel->setVisible(!prompt.isEmpty());
  layout->addWidget(promptLabel);

  entry_->setObjectName(QStringLiteral("inputEntry"));
  entry_->setMinimumWidth(280);
  entry_->selectAll();
  if (integerMode_) {
    // Composed input would bypass the key filter.
    entry_->setAttribute(Qt::WA_InputMethodEnabled, false);
    entry_->installEventFilter(this);
  }
  layout->addWidget(entry_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("确认输入(&O)"), this);
  ok->setObjectName(QStringLiteral("inputOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
  cancel->setObjectName(QStringLiteral("inputCancel"));
  cancel->setAutoDefault(false);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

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
    if (!shortcut && !typed.isEmpty()) {
      bool printable = true;
      bool accepted = true;
      for (const QChar c : typed) {
        printable = printable && c.isPrint();
        accepted = accepted && IsIntegerKey(c);
      }
      if (printable && !accepted) return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

int RunIntegerInputBox(QWidget* owner, const QString& prompt, const QString& title, int target) {
  QPointer<InputBox> box = new InputBox(owner, prompt, title, QString(), true);
  const int result = box->exec();
  // The owner may be gone by now, and the box with it.
  if (box.isNull()) return target;
  const int value = result == QDialog::Accepted ? ParseInteger(ToText(box->Entry())) : target;
  delete box.data();
  return value;
}

}  // namespace velunar
