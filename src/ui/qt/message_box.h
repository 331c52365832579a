#pragma once

#include <QString>

namespace velunar {

// The program's message box: `text`, the title kMessageBoxTitle when `title` is empty, one OK
// button, no icon, no owner, modal for the whole program. Returns when it is closed.
// Its objectName is "messageBox".
void ShowMessageBox(const QString& text, const QString& title = {});
// The same with the buttons 覆盖 and 取消 (the default, and Esc); true for 覆盖.
bool AskOverwriteBox(const QString& text);

}  // namespace velunar
