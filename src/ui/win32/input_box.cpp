/*
 * Runs a modal dialog that asks for one integer. RunIntegerInputBox keeps a BoxState on its stack
 * and passes its address to BoxProc, which stores it in the dialog and has Build create the
 * controls. OK parses the entry into that state and ends the dialog, after which the caller reads
 * the value. The pointer stays valid because the modal call does not return before the dialog has
 * ended.
 */
#include "ui/win32/input_box.h"

#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <imm.h>

#include "app/dialog_texts.h"
#include "app/integer_entry.h"
#include "ui/win32/wide_text.h"

namespace velunar::win32 {
namespace {

struct BoxState {
  std::wstring prompt;
  std::wstring title;
  int value = 0;
};

// Layout in pixels at 96 DPI.
constexpr int kMargin = 12;
constexpr int kPromptHeight = 16;
constexpr int kEntryHeight = 22;
constexpr int kButtonHeight = 26;
constexpr int kOkWidth = 100;
constexpr int kCancelWidth = 80;
constexpr int kGap = 8;

// Typed characters go through IntegerEntryTakes.
LRESULT CALLBACK EntryProc(HWND entry, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                           DWORD_PTR) {
  // Backspace and other control characters also arrive as WM_CHAR, so IntegerEntryTakes decides on
  // them too. A refused character never reaches the edit control.
  if (message == WM_CHAR) {
    if (!IntegerEntryTakes(static_cast<char16_t>(wParam))) return 0;
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(entry, EntryProc, id);
  }
  return DefSubclassProc(entry, message, wParam, lParam);
}

HWND AddControl(HWND box, const wchar_t* kind, const wchar_t* text, DWORD style, DWORD exStyle,
                int id, const RECT& place) {
  const HWND control =
      CreateWindowExW(exStyle, kind, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                      place.right - place.left, place.bottom - place.top, box,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  // The font is a stock object, so nobody has to delete it.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  return control;
}

// Creation order matters: the dialog's Tab key follows it, from the entry to OK to Cancel.
void Build(HWND box, const BoxState& state) {
  SetWindowTextW(box,
                 state.title.empty() ? ToWide(kInputBoxDefaultTitle).c_str() : state.title.c_str());
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Converts 96 DPI units to device pixels, rounded to nearest: at 144 DPI a margin of 12 becomes
  // 18.
  auto scale = [dpi](int v) { return MulDiv(v, dpi, 96); };
  auto rect = [&](int left, int top, int width, int height) {
    return RECT{scale(left), scale(top), scale(left + width), scale(top + height)};
  };

  int top = kMargin;
  if (!state.prompt.empty()) {
    AddControl(box, L"STATIC", state.prompt.c_str(), SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0,
               kInputPromptId, rect(kMargin, top, kInputEntryWidth, kPromptHeight));
    // With a prompt the entry starts at 12 + 16 + 4 = 32; without one it moves up to 12.
    top += kPromptHeight + kGap / 2;
  }
  const HWND entry = AddControl(box, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                                kInputEntryId, rect(kMargin, top, kInputEntryWidth, kEntryHeight));
  // Zero asks for the largest limit the control supports, not for an empty entry.
  SendMessageW(entry, EM_SETLIMITTEXT, 0, 0);
  // Composed input would pass the key filter by.
  ImmAssociateContextEx(entry, nullptr, 0);
  SetWindowSubclass(entry, EntryProc, 0, 0);
  // With a prompt the buttons start at 32 + 22 + 12 = 66, which makes the client area 66 + 26 + 12
  // = 104 high before scaling.
  top += kEntryHeight + kMargin;
  const int right = kMargin + kInputEntryWidth;
  AddControl(box, L"BUTTON", ToWide(kInputOkCaption).c_str(), WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
             IDOK, rect(right - kCancelWidth - kGap - kOkWidth, top, kOkWidth, kButtonHeight));
  AddControl(box, L"BUTTON", ToWide(kInputCancelCaption).c_str(), WS_TABSTOP | BS_PUSHBUTTON, 0,
             IDCANCEL, rect(right - kCancelWidth, top, kCancelWidth, kButtonHeight));

  // The frame around that client area, centred over the owner (or the screen).
  RECT frame = rect(0, 0, right + kMargin, top + kButtonHeight + kMargin);
  // The rectangle grows outwards from the client area, so its left and top can turn negative; only
  // its width and height are used.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const HWND owner = GetWindow(box, GW_OWNER);
  if (owner != nullptr) GetWindowRect(owner, &around);
  // Half the spare space goes on either side: a box 300 wide over an owner 800 wide starts 250
  // from the owner's left edge.
  SetWindowPos(box, nullptr, around.left + (around.right - around.left - width) / 2,
               around.top + (around.bottom - around.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);

  SetFocus(entry);
  SendMessageW(entry, EM_SETSEL, 0, -1);
}

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(box, DWLP_USER, lParam);
      Build(box, *reinterpret_cast<BoxState*>(lParam));
      return FALSE;  // the focus is set
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(box, DWLP_USER));
        // The text has to be read here, while the entry still exists.
        state->value = ParseInteger(FromWide(WindowText(GetDlgItem(box, kInputEntryId))));
        EndDialog(box, IDOK);
        return TRUE;
      }
      // Esc and the caption's close button arrive as IDCANCEL too, and the state's value is left
      // alone.
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(box, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

int RunIntegerInputBox(HWND owner, const std::wstring& prompt, const std::wstring& title,
                       int target) {
  // An empty dialog template: the controls are made in code once it exists.
  struct Template {
    DLGTEMPLATE header;
    WORD menu;
    WORD windowClass;
    WORD title;
  };
  // The zeroed fields mean no controls, no menu, the standard dialog class and an empty title. The
  // template must start on a 4-byte boundary.
  alignas(4) Template empty{};
  empty.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  BoxState state{prompt, title, target};
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &empty.header, owner,
                                                 BoxProc, reinterpret_cast<LPARAM>(&state));
  // A dialog that could not be created does not give IDOK either, so the caller gets target back.
  return result == IDOK ? state.value : target;
}

}  // namespace velunar::win32
