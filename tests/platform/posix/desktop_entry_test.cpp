/*
 * Feeds whole desktop entries as text to ExecCommandOf and compares the argument vector that comes
 * back, so quoting, escapes and field codes are checked together with the choice of group and key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/desktop_entry.h"

namespace velunar::platform {
namespace {

TEST(ExecCommandOf, CutsBeforeTheFirstFileOrAddressCode) {
  struct Case {
    const char* name;
    std::string entry;
    std::vector<std::string> command;
  };
  // Backslashes are undone twice: the four in the entry text of "escapes inside quotes" become two
  // by the entry file's string rule, then one by the quoting rule, which gives a\b. An entry
  // without an Exec key gives an empty command.
  const Case cases[] = {
      {"plain", "[Desktop Entry]\nExec=firefox %u\n", {"firefox"}},
      {"options kept, rest cut",
       "[Desktop Entry]\nExec=b --new-window %U --tail\n",
       {"b", "--new-window"}},
      {"quoted program", "[Desktop Entry]\nExec=\"/opt/my browser/b\" %f\n", {"/opt/my browser/b"}},
      {"escapes inside quotes",
       "[Desktop Entry]\nExec=\"a\\\\\\\\b\" \"say \\\\\"hi\\\\\"\" %F\n",
       {"a\\b", "say \"hi\""}},
      {"code inside an argument", "[Desktop Entry]\nExec=b --url=%u\n", {"b", "--url="}},
      {"other codes dropped, %% kept",
       "[Desktop Entry]\nExec=b %i --p=50%% %c %u\n",
       {"b", "--p=50%"}},
      {"no code: whole command", "[Desktop Entry]\nExec=b -x\n", {"b", "-x"}},
      {"only the main group counts",
       "[Desktop Action new]\nExec=wrong %u\n[Desktop Entry]\nExec[de]=wrong\nExec = right %u\n",
       {"right"}},
      {"no Exec", "[Desktop Entry]\nName=x\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExecCommandOf(c.entry), c.command);
  }
}

}  // namespace
}  // namespace velunar::platform
