#include "ui/qt/message_box.h"

#include <QMessageBox>

namespace velunar {

void ShowMessageBox(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? QStringLiteral("信息：") : title, text,
                  QMessageBox::Ok);
  box.setObjectName(QStringLiteral("messageBox"));
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace velunar
