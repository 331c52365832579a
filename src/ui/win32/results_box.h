#pragma once

#include <windows.h>

#include "base/types.h"

namespace velunar::win32 {

// The window class of 编辑框2.
inline constexpr wchar_t kResultsBoxClass[] = L"Scintilla";

// 编辑框2: Scintilla's Win32 control, which keeps its text as UTF-8 in one gap buffer and
// lays out only what it shows, so that a large results file loads at once, set up as a
// plain multi-line box: no margins, word wrap, CR LF line breaks, the keys of a plain box
// only, and the font it is given by WM_SETFONT. It answers EM_GETSEL and EM_SETSEL in the
// edit control's positions (UTF-16 code units). It never holds U+0000 nor a control
// character typed, and whatever goes in keeps the one line-break rule (app/line_breaks.h),
// provided the window passes the box's WM_NOTIFY to OnResultsBoxNotify. Sends EN_CHANGE to
// its parent as an edit control does. Null when it could not be made.
HWND CreateResultsBox(HWND parent, int id, const RECT& place);

// The parent's WM_NOTIFY from the box: what it inserts is checked here first.
void OnResultsBoxNotify(HWND box, LPARAM lParam);

// The whole text in the program's code page, every line break as CR LF.
Text ResultsBoxText(HWND box);
// Replaces the text with `text`; the caret goes to the start and nothing can be undone.
void SetResultsBoxText(HWND box, const Text& text);
// `text` as the box keeps it (app/line_breaks.h).
Text AsResultsBoxKeepsIt(const Text& text);
// Appends `text` at the end, puts the caret after it and scrolls it into view; nothing
// before it can be undone. Returns the piece as ResultsBoxText now ends with it.
Text AppendToResultsBox(HWND box, const Text& text);

}  // namespace velunar::win32
