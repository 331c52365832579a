/*
 * Checks where UserDataDir looks, in order: an absolute XDG_DATA_HOME, then .local/share below an
 * absolute HOME, then the same below the home folder in the user database. Each case sets or
 * unsets both variables first.
 */
#include "platform/user_dirs.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "support/scoped_env.h"

namespace velunar::platform {
namespace {

using velunar::test::ScopedEnv;

TEST(UserDataDir, FollowsXdgDataHomeElseTheHomeFolder) {
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  const std::string fromPasswd = std::string(entry->pw_dir) + "/.local/share";
  struct Case {
    const char* dataHome;  // nullptr: not set
    const char* home;
    std::string expected;
  };
  // Trailing slashes go, but a lone "/" stays: "/srv/data//" gives "/srv/data". A HOME of "/"
  // gives "/.local/share", without a doubled slash.
  const Case cases[] = {
      {"/srv/data", "/home/u", "/srv/data"},
      {"/srv/data//", "/home/u", "/srv/data"},
      {"/", "/home/u", "/"},
      {"relative/data", "/home/u", "/home/u/.local/share"},  // only absolute paths count
      {"", "/home/u", "/home/u/.local/share"},
      {nullptr, "/home/u", "/home/u/.local/share"},
      {nullptr, "/home/u/", "/home/u/.local/share"},
      {nullptr, "/", "/.local/share"},
      {nullptr, "relative", fromPasswd},
      {nullptr, nullptr, fromPasswd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dataHome ? c.dataHome : "(unset)") + " " +
                 (c.home ? c.home : "(unset)"));
    ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(UserDataDir(), c.expected);
  }
}

}  // namespace
}  // namespace velunar::platform
