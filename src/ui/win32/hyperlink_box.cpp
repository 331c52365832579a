/*
 * Implements the hyperlink box as a window class of its own, with a heap-allocated LinkState
 * behind the window. CreateHyperlinkBox registers the class if needed, creates the window and then
 * attaches the state, which LinkProc fetches through StateOf. Mouse messages change the state's
 * flags and invalidate the box, and the next paint takes its colour from them. The state is freed
 * in WM_NCDESTROY.
 */
#include "ui/win32/hyperlink_box.h"

#include "ui/win32/color_ref.h"
#include "ui/win32/wide_text.h"

namespace velunar::win32 {
namespace {

constexpr wchar_t kClassName[] = L"VelunarHyperlinkBox";

struct LinkState {
  std::function<bool()> open;
  HFONT font = nullptr;
  bool hovered = false;
  bool visited = false;

  COLORREF TextColor() const { return ToColorRef(LinkTextColor(hovered, visited)); }
};

LinkState* StateOf(HWND box) {
  return reinterpret_cast<LinkState*>(GetWindowLongPtrW(box, GWLP_USERDATA));
}

void Paint(HWND box, const LinkState& state, HDC dc) {
  RECT client;
  GetClientRect(box, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  // Before any WM_SETFONT the DC keeps its own font, and the null oldFont means nothing is put
  // back.
  const HGDIOBJ oldFont = state.font != nullptr ? SelectObject(dc, state.font) : nullptr;
  SetTextColor(dc, state.TextColor());
  SetBkMode(dc, TRANSPARENT);
  const std::wstring caption = WindowText(box);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &client,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (oldFont != nullptr) SelectObject(dc, oldFont);
}

LRESULT CALLBACK LinkProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  LinkState* state = StateOf(box);
  // No state is attached yet while CreateWindowExW runs, so default handling takes the creation
  // messages, including the one that stores the caption.
  if (state == nullptr) return DefWindowProcW(box, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(box, &ps);
      Paint(box, *state, dc);
      EndPaint(box, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(box, *state, reinterpret_cast<HDC>(wParam));
      return 0;
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      // The handle is borrowed: the box does not delete it, so the font must outlive its use here.
      state->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam) != 0) InvalidateRect(box, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_MOUSEMOVE:
      if (!state->hovered) {
        state->hovered = true;
        // Leave tracking ends once WM_MOUSELEAVE arrives, so the first move of the next hover has
        // to ask again.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, box, 0};
        TrackMouseEvent(&track);
        InvalidateRect(box, nullptr, TRUE);
      }
      return 0;
    case WM_MOUSELEAVE:
      state->hovered = false;
      InvalidateRect(box, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
      // The result replaces the old mark, so a press that returns false makes a visited link
      // unvisited.
      state->visited = state->open();
      InvalidateRect(box, nullptr, TRUE);
      return 0;
    case kLinkGetColor:
      return static_cast<LRESULT>(state->TextColor());
    case WM_NCDESTROY:
      // Cleared before the delete, so that a later message finds null instead of a freed state.
      SetWindowLongPtrW(box, GWLP_USERDATA, 0);
      delete state;
      break;
  }
  return DefWindowProcW(box, message, wParam, lParam);
}

void RegisterOnce(HINSTANCE instance) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(instance, kClassName, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = LinkProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_HAND);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
}

}  // namespace

HWND CreateHyperlinkBox(HWND parent, int id, const wchar_t* caption, const RECT& place,
                        std::function<bool()> open) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  RegisterOnce(instance);
  const HWND box =
      CreateWindowExW(0, kClassName, caption, WS_CHILD | WS_VISIBLE | WS_BORDER, place.left,
                      place.top, place.right - place.left, place.bottom - place.top, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (box == nullptr) return nullptr;
  SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new LinkState{std::move(open)}));
  return box;
}

}  // namespace velunar::win32
