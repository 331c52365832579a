#pragma once

// Pieces for the Win32 window tests: the real window over a temporary program directory,
// the program's dialogs answered while the code under test waits in them, keys typed
// through the system's input queue, and messages pumped as the program's loop does.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/harvest.h"
#include "app/settings.h"
#include "base/charset.h"
#include "support/no_pages.h"
#include "support/pages.h"
#include "support/window_save.h"
#include "support/window_test_place.h"
#include "ui/win32/input_box.h"
#include "ui/win32/main_window.h"
#include "ui/win32/wide_text.h"

namespace velunar::test {

using win32::FindControl;
using win32::MainWindow;

// Dispatches the thread's messages through the window's keys for `ms` milliseconds.
inline void Pump(MainWindow& window, int ms = 50) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  do {
    window.HandlePendingInput();
    Sleep(5);
  } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

// A key pressed and released through the system's input queue, as the user types it, with
// the modifier key `held` (VK_SHIFT, VK_CONTROL, VK_MENU) held down when one is given.
inline void SendKey(WORD key, WORD held = 0) {
  std::vector<INPUT> inputs;
  auto add = [&inputs](WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  if (held != 0) add(held, false);
  add(key, false);
  add(key, true);
  if (held != 0) add(held, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The same, then handled as the program's loop handles it.
inline void TypeKey(MainWindow& window, WORD key, WORD held = 0) {
  SendKey(key, held);
  Pump(window);
}

// Characters typed into the focused control.
inline void TypeText(MainWindow& window, const std::wstring& text) {
  for (const wchar_t c : text) {
    INPUT input[2]{};
    for (int i = 0; i < 2; ++i) {
      input[i].type = INPUT_KEYBOARD;
      input[i].ki.wScan = c;
      input[i].ki.dwFlags = KEYEVENTF_UNICODE | (i == 1 ? KEYEVENTF_KEYUP : 0);
    }
    SendInput(2, input, sizeof(INPUT));
  }
  Pump(window);
}

// Puts all of `text` (zero characters too) on the clipboard as Unicode text.
inline void SetClipboardText(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// Answers the program's dialogs (input boxes and message boxes) while the code under test
// waits in them: each step gets one newly shown dialog of this thread, in order; a dialog
// beyond the steps is closed and counted as unexpected, so no test hangs in a box it did
// not foresee. One answerer at a time.
class ModalAnswerer {
 public:
  using Step = std::function<void(HWND)>;

  explicit ModalAnswerer(std::vector<Step> steps = {}) : steps_(std::move(steps)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 10, &ModalAnswerer::OnTimer);
  }
  ~ModalAnswerer() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;

  bool AllAnswered() const { return next_ == steps_.size(); }
  int Unexpected() const { return unexpected_; }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (current_ != nullptr) current_->Poll();
  }

  static BOOL CALLBACK Collect(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"#32770" && IsWindowVisible(window) && IsWindowEnabled(window)) {
      *reinterpret_cast<HWND*>(found) = window;
    }
    return TRUE;
  }

  void Poll() {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &ModalAnswerer::Collect,
                      reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr || seen_.count(dialog) != 0) return;
    seen_.insert(dialog);
    if (next_ < steps_.size()) {
      steps_[next_++](dialog);
    } else {
      ++unexpected_;
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
  }

  static inline ModalAnswerer* current_ = nullptr;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int unexpected_ = 0;
  std::set<HWND> seen_;
  UINT_PTR timer_ = 0;
};

inline std::wstring DialogItemText(HWND dialog, int id) {
  return win32::WindowText(GetDlgItem(dialog, id));
}

// What a message box showed.
struct SeenMessage {
  std::wstring text;
  std::wstring title;
  bool plain = false;  // one OK button, no icon, no owner
};

// The static text of a message box.
constexpr int kMessageTextId = 0xFFFF;

// Reads a message box and presses its OK button.
inline ModalAnswerer::Step AnswerMessage(SeenMessage& seen) {
  return [&seen](HWND box) {
    seen.text = DialogItemText(box, kMessageTextId);
    seen.title = win32::WindowText(box);
    seen.plain = GetDlgItem(box, IDOK) != nullptr && GetDlgItem(box, IDCANCEL) == nullptr &&
                 GetDlgItem(box, IDYES) == nullptr && GetWindow(box, GW_OWNER) == nullptr;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  };
}

// Reads the box that asks before a changed file is replaced and presses 覆盖 (its OK
// button) or 取消.
inline ModalAnswerer::Step AnswerOverwrite(SeenMessage& seen, bool overwrite) {
  return [&seen, overwrite](HWND box) {
    seen.text = DialogItemText(box, kMessageTextId);
    seen.title = win32::WindowText(box);
    seen.plain = DialogItemText(box, IDOK) == L"覆盖" && DialogItemText(box, IDCANCEL) == L"取消";
    const int id = overwrite ? IDOK : IDCANCEL;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
  };
}

// Puts `entry` into an input box as pasted text would go in, then confirms.
inline ModalAnswerer::Step AnswerInput(const std::wstring& entry, std::wstring* title = nullptr) {
  return [entry, title](HWND box) {
    if (title != nullptr) *title = win32::WindowText(box);
    SetWindowTextW(GetDlgItem(box, win32::kInputEntryId), entry.c_str());
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  };
}

inline ModalAnswerer::Step CancelInput() {
  return [](HWND box) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDCANCEL)));
  };
}

inline std::string Utf8Of(std::wstring_view text) {
  return FromUtf16(win32::AsUtf16(text), Charset::kUtf8);
}

inline Told ToldBy(const SeenMessage& seen) {
  return {Utf8Of(seen.text), Utf8Of(seen.title), seen.plain};
}

// `text` with each of `from` replaced by `to`.
inline std::string ReplacedAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A MainWindow in the window tests' place, with what the shared results-file suite asks
// of a window (support/window_save_tests.h).
struct WindowUnderTest : WindowTestPlace {
  using Seen = SeenMessage;
  using Answerer = ModalAnswerer;

  NoPages noPages;
  std::unique_ptr<MainWindow> window;

  MainWindow& Open(Transport* pages = nullptr) {
    window.reset();
    window = std::make_unique<MainWindow>(settings, pages != nullptr ? *pages : noPages);
    return *window;
  }

  // Shows the window and lets it become the active one, as the user finds it.
  MainWindow& OpenShown(Transport* pages = nullptr) {
    Open(pages);
    window->Show();
    for (int i = 0; i < 100 && GetForegroundWindow() != window->Handle(); ++i) Pump(*window, 20);
    EXPECT_EQ(GetForegroundWindow(), window->Handle());
    return *window;
  }

  HWND Find(const wchar_t* name) const { return FindControl(window->Handle(), name); }
  std::wstring TextOf(const wchar_t* name) const { return win32::WindowText(Find(name)); }
  HWND Box() const { return Find(L"编辑框2"); }

  void ClickSave() { SendMessageW(Find(L"按钮2"), BM_CLICK, 0, 0); }

  // Shows the window and answers the message it gives once it is on screen.
  Told ShowAndAnswer() {
    SeenMessage seen;
    ModalAnswerer answerer({AnswerMessage(seen)});
    window->Show();
    for (int i = 0; i < 100 && !answerer.AllAnswered(); ++i) Pump(*window, 20);
    EXPECT_TRUE(answerer.AllAnswered());
    EXPECT_EQ(answerer.Unexpected(), 0);
    return ToldBy(seen);
  }

  std::string Shown() const { return ReplacedAll(Utf8Of(win32::WindowText(Box())), "\r\n", "\n"); }

  void SetShown(const std::string& utf8) {
    SetWindowTextW(Box(), win32::ToWide(ToUtf16(utf8, Charset::kUtf8)).c_str());
  }

  // Ctrl+V typed into the box.
  void Paste(const std::u16string& text) {
    SetFocus(Box());
    SetClipboardText(Box(), win32::ToWide(text));
    TypeKey(*window, 'V', VK_CONTROL);
  }

  void Type(const std::string& utf8) {
    SetFocus(Box());
    const std::wstring text = win32::ToWide(ToUtf16(utf8, Charset::kUtf8));
    std::size_t from = 0;
    for (std::size_t end = text.find(L'\n'); end != std::wstring::npos;
         from = end + 1, end = text.find(L'\n', from)) {
      TypeText(*window, text.substr(from, end - from));
      TypeKey(*window, VK_RETURN);
    }
    TypeText(*window, text.substr(from));
  }

  bool CaretAtStartAndNothingToUndo() const {
    DWORD start = 1, end = 1;
    SendMessageW(Box(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return start == 0 && end == 0 && !SendMessageW(Box(), EM_CANUNDO, 0, 0);
  }
};

}  // namespace velunar::test
