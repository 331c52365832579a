#include "ui/win32/results_box.h"

#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>

#include <string>

#include "ui/win32/wide_text.h"

namespace velunar::win32 {
namespace {

// The clipboard's text up to its first zero character, as the edit control pastes it.
std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (!OpenClipboard(owner)) return text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
      text.assign(units, wcsnlen(units, GlobalSize(data) / sizeof(wchar_t)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                         DWORD_PTR) {
  if (message == WM_PASTE) {
    const std::wstring pasted = ClipboardText(box);
    const std::wstring kept = WithBoxLineBreaks(pasted);
    // Pasted as a user's edit: it can be undone.
    if (kept != pasted) {
      SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kept.c_str()));
      return 0;
    }
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(box, BoxProc, id);
  }
  return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

void KeepLineBreaksOnPaste(HWND box) {
  SetWindowSubclass(box, BoxProc, 0, 0);
}

}  // namespace velunar::win32
