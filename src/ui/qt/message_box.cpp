#include "ui/qt/message_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "app/dialog_texts.h"
#include "ui/qt/qt_text.h"

namespace velunar {

void ShowMessageBox(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? ToQString(kMessageBoxTitle) : title, text,
                  QMessageBox::Ok);
  box.setObjectName(QStringLiteral("messageBox"));
  // Plain text keeps Qt from taking tags in a message for rich text.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

bool AskOverwriteBox(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, ToQString(kMessageBoxTitle), text, QMessageBox::NoButton);
  box.setObjectName(QStringLiteral("overwriteBox"));
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  QPushButton* overwrite = box.addButton(ToQString(kOverwriteCaption), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(ToQString(kCancelCaption), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == overwrite;
}

}  // namespace velunar
