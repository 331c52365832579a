#pragma once

#include <cstdint>

#include "base/types.h"

namespace velunar {

// What the window's commands need of a window: the texts of its controls, its two
// dialogs, the message box, the progress caption and its event loop. Each front end (Qt,
// Win32) implements it over its own controls; tests implement it without a toolkit.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // 编辑框1, the whole text.
  virtual Text ForumName() = 0;
  // 编辑框2, the whole text, every line break as CR LF.
  virtual Text Results() = 0;
  // Replaces 编辑框2 (the results file at start).
  virtual void SetResults(const Text& text) = 0;
  // Appends `text` at the end of 编辑框2 (the caret after it, scrolled into view, not
  // undoable) and returns the piece exactly as Results() now ends with it.
  virtual Text AppendResults(const Text& text) = 0;
  // Changes whenever 编辑框2 changes by any means other than AppendResults (typing, paste,
  // undo, SetResults), so that the commands may keep their indexed copy of the box
  // across pages instead of reading it anew for each one.
  virtual std::uint64_t ResultsEditCount() const = 0;
  // 标签3.
  virtual void SetProgress(const Text& caption) = 0;

  // Modal integer input box with `prompt` and `title`; gives `target` back unchanged when
  // the box is cancelled.
  virtual int AskInteger(const Text& prompt, const Text& title, int target) = 0;
  // Modal message box with the title "信息：".
  virtual void ShowMessage(const Text& text) = 0;
  // The same with the buttons 覆盖 and 取消: true for 覆盖; closing the box is 取消.
  virtual bool AskOverwrite(const Text& text) = 0;

  // Lets pending window input through, first what waited during the last page, in order;
  // false once the window is gone or closing.
  virtual bool HandlePendingInput() = 0;
  // Runs while a request is in flight: repaints and runs timers, closes the window at once
  // when the user closes it, and keeps all other input for HandlePendingInput; false once
  // the window is gone or closing.
  virtual bool KeepWaiting() = 0;
};

}  // namespace velunar
