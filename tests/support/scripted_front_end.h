#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "app/front_end.h"

namespace velunar::test {

// A window without a toolkit for the commands' and the harvest's tests (no gtest here):
// the box is a string, the input boxes answer from a script, and the user's actions
// between pages and during requests are hooks. It records what it was asked and shown.
class ScriptedFrontEnd : public FrontEnd {
 public:
  Text forumName;
  Text box;
  std::uint64_t edits = 0;
  std::deque<std::optional<int>> answers;  // nullopt: the box is cancelled
  std::function<void()> onPendingInput;    // runs in every HandlePendingInput
  std::function<void()> onWaiting;         // runs in every KeepWaiting
  int closeAfterPendingCalls = -1;         // the window closes at that call of HandlePendingInput
  int closeAfterWaitCalls = -1;            // ... or at that call of KeepWaiting
  // Once the window has closed its controls are gone: every call after that is counted.
  bool closed = false;
  mutable int usesAfterClose = 0;

  std::vector<Text> prompts, titles, messages, progress;
  // The questions before a changed file is replaced, and the answers (true: 覆盖).
  std::vector<Text> overwriteQuestions;
  std::deque<bool> overwriteAnswers;
  int resultsReads = 0, pendingCalls = 0, waitCalls = 0;

  // The user changes the box.
  void Edit(const Text& text) {
    box = text;
    ++edits;
  }

  Text ForumName() override {
    Touch();
    return forumName;
  }
  Text Results() override {
    Touch();
    ++resultsReads;
    return box;
  }
  void SetResults(const Text& text) override {
    Touch();
    Edit(text);
  }
  Text AppendResults(const Text& text) override {
    Touch();
    box += text;
    return text;
  }
  std::uint64_t ResultsEditCount() const override {
    Touch();
    return edits;
  }
  void SetProgress(const Text& caption) override {
    Touch();
    progress.push_back(caption);
  }
  int AskInteger(const Text& prompt, const Text& title, int target) override {
    Touch();
    prompts.push_back(prompt);
    titles.push_back(title);
    std::optional<int> answer = answers.empty() ? std::nullopt : answers.front();
    if (!answers.empty()) answers.pop_front();
    return answer.value_or(target);
  }
  void ShowMessage(const Text& text) override {
    Touch();
    messages.push_back(text);
  }
  bool AskOverwrite(const Text& text) override {
    Touch();
    overwriteQuestions.push_back(text);
    const bool answer = !overwriteAnswers.empty() && overwriteAnswers.front();
    if (!overwriteAnswers.empty()) overwriteAnswers.pop_front();
    return answer;
  }
  // Both keep answering after `closed` is set, as a window may until it is destroyed:
  // the commands must stop on their own.
  bool HandlePendingInput() override {
    Touch();
    if (onPendingInput) onPendingInput();
    return ++pendingCalls != closeAfterPendingCalls;
  }
  bool KeepWaiting() override {
    Touch();
    if (onWaiting) onWaiting();
    return ++waitCalls != closeAfterWaitCalls;
  }

 private:
  void Touch() const { usesAfterClose += closed ? 1 : 0; }
};

}  // namespace velunar::test
