#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace velunar {

// A modal box asking for one line of text (app/dialog_texts.h). Caption `title`, or the
// default title when that is empty; `prompt` above the entry, which starts with `initial`
// selected. In integer mode the entry takes only the typed characters IntegerEntryTakes;
// pasted text is not filtered.
// Object names: "inputBox", "inputPrompt", "inputEntry", "inputOk", "inputCancel".
class InputBox : public QDialog {
  Q_OBJECT

 public:
  InputBox(QWidget* owner, const QString& prompt, const QString& title, const QString& initial,
           bool integerMode);

  QString Entry() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* entry_;
  bool integerMode_;
};

// Shows an integer input box over `owner` (empty initial text) and gives the entered value,
// or `target` when the box is cancelled, escaped or closed.
int RunIntegerInputBox(QWidget* owner, const QString& prompt, const QString& title, int target);

}  // namespace velunar
