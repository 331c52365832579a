#include "platform/interrupt.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace velunar::platform {
namespace {

void (*CurrentHandler())(int) {
  struct sigaction now {};
  ::sigaction(SIGINT, nullptr, &now);
  return now.sa_handler;
}

TEST(InterruptCatcher, NotesCtrlCWhileItLivesAndGivesTheDefaultBack) {
  ASSERT_EQ(CurrentHandler(), SIG_DFL);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    InterruptCatcher catcher;
    EXPECT_EQ(catcher.Count(), 0);
    ASSERT_EQ(::raise(SIGINT), 0);  // would end the test without the catcher
    EXPECT_EQ(catcher.Count(), 1);
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_EQ(catcher.Count(), 2);
  }
  EXPECT_EQ(CurrentHandler(), SIG_DFL);
}

}  // namespace
}  // namespace velunar::platform
