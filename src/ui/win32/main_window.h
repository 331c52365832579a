#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>

#include "app/front_end.h"
#include "app/main_window_commands.h"
#include "app/main_window_layout.h"
#include "app/results_edit_counter.h"
#include "app/settings.h"

namespace velunar::win32 {

// The controls are found by name through their ids: a control's id is kFirstControlId
// plus its place in kMainWindowControls.
inline constexpr int kFirstControlId = 1001;

// The id of the control with that name; 0 when there is none.
int ControlId(std::wstring_view name);
// The control of `window` with that name; null when there is none.
HWND FindControl(HWND window, std::wstring_view name);

// The program's only window: the controls of kMainWindowControls as Win32 controls, their
// look, and the wiring of their events to the commands. Built hidden, it loads the results
// file before Show(). Handle() is null when the window could not be made. The object
// outlives its window: once closed it answers as an empty window and touches no control.
class MainWindow final : public FrontEnd {
 public:
  // `transport` must outlive the window.
  MainWindow(Settings settings, Transport& transport);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return window_; }
  bool IsClosed() const { return closed_; }
  // Shows the window in its normal state and activates it.
  void Show();
  // The program's window posts the quit message once it is destroyed.
  void QuitWhenClosed() { quitWhenClosed_ = true; }
  // The window's own keys, seen before the focused control: Tab and Shift+Tab, Esc, and
  // Enter outside 编辑框2. True when the message was taken here.
  bool PreTranslate(const MSG& message);

  Text ForumName() override;
  Text Results() override;
  void SetResults(const Text& text) override;
  Text AppendResults(const Text& text) override;
  std::uint64_t ResultsEditCount() const override { return resultsEdits_.Value(); }
  void SetProgress(const Text& caption) override;
  int AskInteger(const Text& prompt, const Text& title, int target) override;
  void ShowMessage(const Text& text) override;
  bool AskOverwrite(const Text& text) override;
  bool HandlePendingInput() override;
  bool KeepWaiting() override;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void BuildControls();
  HWND Control(ControlRole role) const;
  void MoveFocus(int step);
  void FocusRemembered();
  // Runs one message through the window's keys, then to its window.
  void Dispatch(const MSG& message);
  // While a page is in flight: acts on `message` when it is (part of) a way of closing the
  // window, or drops it when it is a click on a frame; false when it is to be held.
  bool TakeCloseRequest(const MSG& message);
  // Keeps `message` and the keys' state for the end of the page.
  void Hold(const MSG& message);

  // Input taken from the queue while a page was in flight, with the keys' state then.
  struct HeldMessage {
    MSG message;
    std::array<BYTE, 256> keys;
  };

  MainWindowCommands commands_;
  HWND window_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  HWND lastFocus_ = nullptr;
  int dpi_ = 96;
  bool closed_ = false;
  bool shown_ = false;
  bool quitWhenClosed_ = false;
  // A page is in flight.
  bool waiting_ = false;
  // ✕ pressed while a page is in flight; released over it, the window closes.
  bool closePressed_ = false;
  ResultsEditCounter resultsEdits_;
  std::deque<HeldMessage> held_;
};

}  // namespace velunar::win32
