#pragma once

#include <windows.h>

namespace velunar::win32 {

// Makes the edit box `box` (编辑框2) keep pasted text with every line break as CR LF, as
// it keeps loaded and appended text; the edit control alone would keep a bare CR or LF.
void KeepLineBreaksOnPaste(HWND box);

}  // namespace velunar::win32
