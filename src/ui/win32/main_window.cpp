#include "ui/win32/main_window.h"

#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>

#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "app/dialog_texts.h"
#include "app/window_colors.h"
#include "ui/win32/color_ref.h"
#include "ui/win32/hyperlink_box.h"
#include "ui/win32/input_box.h"
#include "ui/win32/resource.h"
#include "ui/win32/results_box.h"
#include "ui/win32/wide_text.h"

namespace velunar::win32 {
namespace {

constexpr wchar_t kClassName[] = L"VelunarMainWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The program's icon at the size the system asks for by `metric`.
HICON ProgramIcon(HINSTANCE instance, int metric) {
  const int size = GetSystemMetrics(metric);
  return static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_VELUNAR), IMAGE_ICON, size, size, 0));
}

// Posted by Show(): the window is on screen when it comes.
constexpr UINT kShownMessage = WM_APP + 16;

// Gives the message box this thread shows next the buttons 覆盖 and 取消 in place of OK
// and Cancel, which MessageBoxW cannot name otherwise.
thread_local HHOOK buttonNamer = nullptr;

LRESULT CALLBACK NameButtons(int code, WPARAM wParam, LPARAM lParam) {
  const HHOOK hook = buttonNamer;
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(wParam);
    SetDlgItemTextW(box, IDOK, ToWide(kOverwriteCaption).c_str());
    SetDlgItemTextW(box, IDCANCEL, ToWide(kCancelCaption).c_str());
    UnhookWindowsHookEx(hook);
    buttonNamer = nullptr;
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

bool Pressed(int key) {
  return GetKeyState(key) < 0;
}

// A mouse button message on a window's frame or scroll bars.
bool IsNonClientButton(UINT message) {
  return (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK) ||
         (message >= WM_NCXBUTTONDOWN && message <= WM_NCXBUTTONDBLCLK);
}

}  // namespace

int ControlId(std::wstring_view name) {
  const std::optional<std::size_t> index = MainWindowControlIndex(AsUtf16(name));
  return index ? kFirstControlId + static_cast<int>(*index) : 0;
}

HWND FindControl(HWND window, std::wstring_view name) {
  const int id = ControlId(name);
  return id == 0 ? nullptr : GetDlgItem(window, id);
}

MainWindow::MainWindow(Settings settings, Transport& transport)
    : commands_(std::move(settings), transport, *this) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const HDC screen = GetDC(nullptr);
  dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  bigIcon_ = ProgramIcon(instance, SM_CXICON);
  smallIcon_ = ProgramIcon(instance, SM_CXSMICON);

  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (!GetClassInfoExW(instance, kClassName, &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
  }
  // The whole window, frame included, has the fixed size, centred on the primary screen.
  const int width = MulDiv(kMainWindowWidth, dpi_, 96);
  const int height = MulDiv(kMainWindowHeight, dpi_, 96);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  CreateWindowExW(0, kClassName, ToWide(kMainWindowCaption).c_str(), kWindowStyle, left, top, width,
                  height, nullptr, nullptr, instance, this);
  if (window_ == nullptr) return;
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  BuildControls();
  commands_.OnMainWindowCreated();
}

MainWindow::~MainWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
  if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
}

void MainWindow::BuildControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  for (std::size_t i = 0; i < std::size(kMainWindowControls); ++i) {
    const ControlLayout& spec = kMainWindowControls[i];
    const int id = kFirstControlId + static_cast<int>(i);
    const RECT place{MulDiv(spec.place.left, dpi_, 96), MulDiv(spec.place.top, dpi_, 96),
                     MulDiv(spec.place.left + spec.place.width, dpi_, 96),
                     MulDiv(spec.place.top + spec.place.height, dpi_, 96)};
    const std::wstring caption = ToWide(spec.caption);
    HWND control = nullptr;
    if (spec.kind == ControlKind::kLink) {
      const Link link = spec.role == ControlRole::kContactLink ? Link::Contact : Link::WebSite;
      control = CreateHyperlinkBox(window_, id, caption.c_str(), place,
                                   [this, link] { return commands_.OnLinkClicked(link); });
    } else if (spec.kind == ControlKind::kBox) {
      control = CreateResultsBox(window_, id, place);
    } else {
      const wchar_t* windowClass = L"STATIC";
      DWORD style = WS_CHILD | WS_VISIBLE;
      DWORD exStyle = 0;
      switch (spec.kind) {
        case ControlKind::kLabel:
          // One line, cut at the right edge, centred vertically; "&" is no mnemonic.
          style |= SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX;
          break;
        case ControlKind::kLine:
          windowClass = L"EDIT";
          style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
          exStyle = WS_EX_CLIENTEDGE;
          break;
        case ControlKind::kButton:
          windowClass = L"BUTTON";
          style |= WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE;
          break;
        case ControlKind::kBox:
        case ControlKind::kLink:
          break;
      }
      control =
          CreateWindowExW(exStyle, windowClass, caption.c_str(), style, place.left, place.top,
                          place.right - place.left, place.bottom - place.top, window_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
      // The line holds as much as the system allows.
      if (spec.kind == ControlKind::kLine) SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
    }
    SendMessageW(control, WM_SETFONT, font, FALSE);
  }
  lastFocus_ = Control(kMainWindowTabOrder[0]);
}

HWND MainWindow::Control(ControlRole role) const {
  if (window_ == nullptr) return nullptr;
  return GetDlgItem(window_, kFirstControlId + static_cast<int>(MainWindowControlIndex(role)));
}

void MainWindow::Show() {
  if (window_ == nullptr) return;
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  UpdateWindow(window_);
  if (!shown_) PostMessageW(window_, kShownMessage, 0, 0);
  shown_ = true;
}

void MainWindow::FocusRemembered() {
  if (lastFocus_ == nullptr || !IsWindowVisible(lastFocus_) || !IsWindowEnabled(lastFocus_)) {
    lastFocus_ = Control(kMainWindowTabOrder[0]);
  }
  SetFocus(lastFocus_);
}

void MainWindow::MoveFocus(int step) {
  const HWND focus = GetFocus();
  const int count = static_cast<int>(std::size(kMainWindowTabOrder));
  int at = 0;
  for (int i = 0; i < count; ++i) {
    if (Control(kMainWindowTabOrder[i]) == focus) at = i;
  }
  // The next control that is visible and enabled, if any.
  for (int i = 1; i <= count; ++i) {
    const HWND next = Control(kMainWindowTabOrder[((at + step * i) % count + count) % count]);
    if (IsWindowVisible(next) && IsWindowEnabled(next)) {
      SetFocus(next);
      return;
    }
  }
}

bool MainWindow::PreTranslate(const MSG& message) {
  if (message.message != WM_KEYDOWN || window_ == nullptr ||
      (message.hwnd != window_ && !IsChild(window_, message.hwnd))) {
    return false;
  }
  const bool shift = Pressed(VK_SHIFT);
  const bool others = Pressed(VK_CONTROL) || Pressed(VK_MENU);
  switch (message.wParam) {
    case VK_TAB:
      if (others) return false;
      MoveFocus(shift ? -1 : 1);
      return true;
    case VK_ESCAPE:
      if (shift || others) return false;
      SendMessageW(window_, WM_CLOSE, 0, 0);
      return true;
    case VK_RETURN:
      // Only the results box takes Enter; elsewhere it does nothing at all.
      if (shift || others) return false;
      return GetFocus() != Control(ControlRole::kResults);
    default:
      return false;
  }
}

void MainWindow::Dispatch(const MSG& message) {
  if (PreTranslate(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

LRESULT CALLBACK MainWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = window_;
  switch (message) {
    case WM_COMMAND: {
      const HWND from = reinterpret_cast<HWND>(lParam);
      if (from == nullptr) break;
      if (HIWORD(wParam) == BN_CLICKED && waiting_) {
        // A click sent from another thread comes past the queue while a page is in
        // flight; its command waits for the end of the page like any other input.
        MSG click{};
        click.hwnd = window_;
        click.message = message;
        click.wParam = wParam;
        click.lParam = lParam;
        Hold(click);
        return 0;
      }
      if (HIWORD(wParam) == BN_CLICKED && from == Control(ControlRole::kExtract)) {
        commands_.OnExtractClicked();
        return 0;
      }
      if (HIWORD(wParam) == BN_CLICKED && from == Control(ControlRole::kSave)) {
        commands_.OnSaveClicked();
        return 0;
      }
      if (HIWORD(wParam) == EN_CHANGE && from == Control(ControlRole::kResults)) {
        resultsEdits_.OnChanged();
        return 0;
      }
      break;
    }
    case WM_NOTIFY:
      if (const HWND box = Control(ControlRole::kResults);
          reinterpret_cast<const NMHDR*>(lParam)->hwndFrom == box) {
        OnResultsBoxNotify(box, lParam);
        return 0;
      }
      break;
    case kShownMessage:
      commands_.OnMainWindowShown();
      return 0;
    case WM_CTLCOLORSTATIC: {
      const auto dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, ToColorRef(kControlTextColor));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CTLCOLOREDIT: {
      const auto dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, ToColorRef(kControlTextColor));
      SetBkColor(dc, ToColorRef(kEditBackgroundColor));
      // The DC's own brush, so that no brush of ours has to live as long as the box.
      SetDCBrushColor(dc, ToColorRef(kEditBackgroundColor));
      return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) lastFocus_ = focus;
      } else if (HIWORD(wParam) == 0) {  // not minimized
        FocusRemembered();
      }
      return 0;
    case WM_SETFOCUS:
      FocusRemembered();
      return 0;
    case WM_CLOSE:
      // A running harvest stops before the controls go.
      closed_ = true;
      commands_.OnWindowClosing();
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      closed_ = true;
      if (quitWhenClosed_) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      lastFocus_ = nullptr;
      held_.clear();
      return DefWindowProcW(window, message, wParam, lParam);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

Text MainWindow::ForumName() {
  return closed_ ? Text() : FromWide(WindowText(Control(ControlRole::kForumName)));
}

Text MainWindow::Results() {
  return closed_ ? Text() : ResultsBoxText(Control(ControlRole::kResults));
}

void MainWindow::SetResults(const Text& text) {
  if (closed_) return;
  SetResultsBoxText(Control(ControlRole::kResults), text);
  resultsEdits_.OnReplaced();
}

Text MainWindow::AppendResults(const Text& text) {
  if (closed_) return AsResultsBoxKeepsIt(text);
  return resultsEdits_.Appending(
      [&] { return AppendToResultsBox(Control(ControlRole::kResults), text); });
}

void MainWindow::SetProgress(const Text& caption) {
  if (!closed_) SetWindowTextW(Control(ControlRole::kProgress), ToWide(caption).c_str());
}

int MainWindow::AskInteger(const Text& prompt, const Text& title, int target) {
  if (closed_) return target;
  return RunIntegerInputBox(window_, ToWide(prompt), ToWide(title), target);
}

void MainWindow::ShowMessage(const Text& text) {
  // No owner, modal for every window of the program.
  MessageBoxW(nullptr, ToWide(text).c_str(), ToWide(kMessageBoxTitle).c_str(),
              MB_OK | MB_TASKMODAL);
}

bool MainWindow::AskOverwrite(const Text& text) {
  buttonNamer = SetWindowsHookExW(WH_CBT, NameButtons, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(nullptr, ToWide(text).c_str(), ToWide(kMessageBoxTitle).c_str(),
                                 MB_OKCANCEL | MB_DEFBUTTON2 | MB_TASKMODAL);
  if (buttonNamer != nullptr) UnhookWindowsHookEx(buttonNamer);
  buttonNamer = nullptr;
  return answer == IDOK;
}

bool MainWindow::HandlePendingInput() {
  // First what came while the last page was in flight, in order. A run started from here
  // holds what comes during its own pages behind the rest, so the order stays.
  while (!held_.empty() && !closed_) {
    HeldMessage next = held_.front();
    held_.pop_front();
    // As the keys stood when the message was taken from the queue: Shift+Tab, a typed
    // capital and the like come out as they were typed.
    SetKeyboardState(next.keys.data());
    Dispatch(next.message);
  }
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // It stays for the message loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    Dispatch(message);
  }
  return !closed_;
}

bool MainWindow::KeepWaiting() {
  // Every message is taken from the queue, so that a way of closing is found behind any
  // other input: painting and timers go on, a close request closes at once, and the rest
  // is held for HandlePendingInput.
  waiting_ = true;
  MSG message;
  while (!closed_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (message.message == WM_PAINT || message.message == WM_TIMER) {
      DispatchMessageW(&message);
    } else if (!TakeCloseRequest(message)) {
      Hold(message);
    }
  }
  waiting_ = false;
  return !closed_;
}

bool MainWindow::TakeCloseRequest(const MSG& message) {
  if (window_ == nullptr || (message.hwnd != window_ && !IsChild(window_, message.hwnd))) {
    return false;
  }
  switch (message.message) {
    case WM_CLOSE:
      DispatchMessageW(&message);
      return true;
    case WM_SYSCOMMAND:
      // The system menu's Close, and Alt+F4 once translated.
      if ((message.wParam & 0xFFF0) != SC_CLOSE) return false;
      DispatchMessageW(&message);
      return true;
    case WM_KEYDOWN:
      // Esc, through the window's keys.
      return message.wParam == VK_ESCAPE && PreTranslate(message);
    case WM_SYSKEYDOWN:
      // Alt+F4: the system turns it into the system menu's Close.
      if (message.wParam != VK_F4 || (message.lParam & (1 << 29)) == 0) return false;
      Dispatch(message);
      return true;
    case WM_NCLBUTTONUP:
      // ✕ closes when it is released over it, as the system's own button does.
      if (closePressed_ && message.hwnd == window_ && message.wParam == HTCLOSE) {
        closePressed_ = false;
        SendMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, message.lParam);
        return true;
      }
      break;
  }
  if (!IsNonClientButton(message.message)) return false;
  closePressed_ =
      message.message == WM_NCLBUTTONDOWN && message.hwnd == window_ && message.wParam == HTCLOSE;
  // Any other click on the frame or a scroll bar is dropped: the system would answer it
  // with a loop that waits for the button's release, which by then is long gone.
  return true;
}

void MainWindow::Hold(const MSG& message) {
  HeldMessage held{message, {}};
  GetKeyboardState(held.keys.data());
  held_.push_back(held);
}

}  // namespace velunar::win32
