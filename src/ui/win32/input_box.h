#pragma once

#include <windows.h>

#include <string>

namespace velunar::win32 {

// Ids of the input box's controls; its buttons are IDOK (the default button) and IDCANCEL.
inline constexpr int kInputPromptId = 100;
inline constexpr int kInputEntryId = 101;

// The modal integer input box owned by `owner`: the prompt above an entry that takes only
// typed digits and "-" (pasted text goes in as it is), "确认输入(&O)" and "取消(&C)". The
// caption is `title`, or "请输入：" when that is empty. Gives the entry's value when
// confirmed and `target` when cancelled, escaped or closed.
int RunIntegerInputBox(HWND owner, const std::wstring& prompt, const std::wstring& title,
                       int target);

}  // namespace velunar::win32
