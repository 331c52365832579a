#pragma once

#include <windows.h>

#include <string>

namespace velunar::win32 {

// Ids of the input box's controls; its buttons are IDOK (the default button) and IDCANCEL.
inline constexpr int kInputPromptId = 100;
inline constexpr int kInputEntryId = 101;

// The modal integer input box owned by `owner` (app/dialog_texts.h): the prompt above an
// entry that takes only the typed characters IntegerEntryTakes (pasted text goes in as it
// is), the OK and Cancel buttons. The caption is `title`, or the default title when that
// is empty. Gives the entry's value when confirmed and `target` when cancelled, escaped or
// closed.
int RunIntegerInputBox(HWND owner, const std::wstring& prompt, const std::wstring& title,
                       int target);

}  // namespace velunar::win32
