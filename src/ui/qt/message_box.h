#pragma once

#include <QString>

namespace velunar {

// The program's message box: `text`, the title kMessageBoxTitle when `title` is empty, one OK
// button, no icon, no owner, modal for the whole program. Returns when it is closed.
// Its objectName is "messageBox".
void ShowMessageBox(const QString& text, const QString& title = {});

}  // namespace velunar
