/*
 * Shows a message in a nested event loop, so the caller goes on only once the user has closed it.
 */
#include "ui/qt/message_box.h"

#include <QMessageBox>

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

}  // namespace velunar
