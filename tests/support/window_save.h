#pragma once

// 保存 clicked in either system's window with its dialogs answered. `W` is a window driver
// (support/window_save_tests.h) that gives `Seen`, `Answerer` and `ClickSave()`.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velunar::test {

// What a message box showed, in UTF-8.
struct Told {
  std::string text;
  std::string title;
  bool plain = false;  // a message: one OK button, no icon, no owner; a question: 覆盖 and 取消
};

// Clicks 保存 and answers what it shows: first, when `asked` is given, the question
// 覆盖 / 取消 with `overwrite`, then the message, unless 取消 was pressed.
template <class W>
Told SaveAnswering(W& t, bool overwrite, Told* asked) {
  typename W::Seen question, seen;
  std::vector<typename W::Answerer::Step> steps;
  if (asked != nullptr) steps.push_back(AnswerOverwrite(question, overwrite));
  if (asked == nullptr || overwrite) steps.push_back(AnswerMessage(seen));
  typename W::Answerer answerer(std::move(steps));
  t.ClickSave();
  EXPECT_TRUE(answerer.AllAnswered());
  EXPECT_EQ(answerer.Unexpected(), 0);
  if (asked != nullptr) *asked = ToldBy(question);
  return ToldBy(seen);
}

template <class W>
Told Save(W& t) {
  return SaveAnswering(t, true, nullptr);
}

}  // namespace velunar::test
