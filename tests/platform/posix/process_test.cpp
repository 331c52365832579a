/*
 * Starts real shell scripts and judges them by their return values and by the files they write
 * beside themselves, such as "$0.out" and "$0.pid". StartProgram does not wait for the program's
 * end, so its tests poll for a marker file; StartProgramWatched looks for a failure within a grace
 * period, and RunForOutput waits for the end or a time limit. Whether a process is gone is read
 * from /proc.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "support/temp_dir.h"

namespace velunar::platform {
namespace {

using namespace std::chrono_literals;
using velunar::test::ReadBytes;
using velunar::test::TempDir;
using velunar::test::WriteScript;
namespace fs = std::filesystem;

// Waits (bounded) until `done` holds; the started programs run on their own.
bool Eventually(const std::function<bool()>& done) {
  // Sleeps at most 1000 times 10 ms, about 10 seconds. The call after the loop catches a condition
  // that came true during the last sleep.
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

// Waits for a file that a script writes last, then gives its content.
std::string AwaitFile(const std::string& path) {
  // The marker is made after the output is closed; the output file alone could be seen half
  // written.
  Eventually([&] { return fs::exists(path + ".done"); });
  return ReadBytes(path);
}

TEST(StartProgram, PassesEveryArgumentLiterally) {
  TempDir dir;
  const std::string script = dir / "record";
  WriteScript(script,
              "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$0.out\"; : > \"$0.out.done\"");
  // These are arguments that a shell would split, expand or unquote. The brackets show where each
  // one ends, so even the empty last one appears, as [].
  ASSERT_TRUE(StartProgram({script, "/dir with spaces", "a;b", "$HOME", "'q'", "\"", ""}));
  EXPECT_EQ(AwaitFile(script + ".out"), "[/dir with spaces][a;b][$HOME]['q'][\"][]");
}

TEST(StartProgram, LeavesNoZombieAndNoExtraDescriptors) {
  TempDir dir;
  // Descriptors opened without close-on-exec, one low and one high.
  const int low = ::open("/dev/null", O_RDONLY);
  // Numbers 0 to 2 are the standard streams, which a script may well have open anyway.
  ASSERT_GE(low, 3);
  ASSERT_EQ(::dup2(low, 200), 200);
  const std::string script = dir / "fds";
  // The script looks in its own /proc folder and prints those of the two descriptors it still
  // finds, so empty output means that neither was passed on.
  WriteScript(script, "echo $$ > \"$0.pid\"; for fd in " + std::to_string(low) +
                          " 200; do [ -e /proc/$$/fd/$fd ] && echo $fd; done > \"$0.out\"; : > "
                          "\"$0.out.done\"");
  ASSERT_TRUE(StartProgram({script}));
  EXPECT_EQ(AwaitFile(script + ".out"), "");
  ::close(low);
  ::close(200);
  const std::string pid = ReadBytes(script + ".pid");
  ASSERT_FALSE(pid.empty());
  // A zombie keeps its /proc entry until it is reaped, so the entry's going proves the reaping.
  // The pid is cut at the newline that echo adds.
  const std::string proc = "/proc/" + pid.substr(0, pid.find('\n'));
  EXPECT_TRUE(Eventually([&] { return !fs::exists(proc); })) << "not reaped: " << proc;
}

TEST(StartProgram, FailsForWhatCannotStart) {
  TempDir dir;
  WriteScript(dir / "not-executable", "exit 0");
  ::chmod((dir / "not-executable").c_str(), 0644);
  const std::vector<std::vector<std::string>> cases = {
      {}, {""}, {"velunar-no-such-program"}, {dir / "missing"}, {dir / "not-executable"}};
  for (const auto& argv : cases) {
    SCOPED_TRACE(argv.empty() ? "<none>" : argv[0]);
    EXPECT_FALSE(StartProgram(argv));
    EXPECT_FALSE(StartProgramWatched(argv, 100ms));
  }
}

TEST(StartProgramWatched, CountsAnEarlyFailureOnly) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* body;
    bool expected;
  };
  // Death by a signal counts as a failure just as a nonzero exit code does.
  const Case cases[] = {
      {"quick success", "exit 0", true},
      {"quick failure", "exit 3", false},
      {"killed", "kill -9 $$", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = dir / c.name;
    WriteScript(script, c.body);
    // The grace is generous so that a busy machine still sees the early end.
    EXPECT_EQ(StartProgramWatched({script}, 20s), c.expected);
  }
}

TEST(StartProgramWatched, StillRunningAfterTheGraceCountsAsStarted) {
  TempDir dir;
  const std::string script = dir / "lingers";
  // exec puts sleep in the shell's place under the same pid, so the noted pid is the one to
  // signal.
  WriteScript(script, "echo $$ > \"$0.pid\"; exec sleep 60");
  EXPECT_TRUE(StartProgramWatched({script}, 200ms));
  ASSERT_TRUE(Eventually([&] { return !ReadBytes(script + ".pid").empty(); }));
  const pid_t pid = std::stoi(ReadBytes(script + ".pid"));
  ::kill(pid, SIGTERM);
  // The call returned long before this end, so the program must be reaped later, without the
  // caller's help.
  EXPECT_TRUE(Eventually([&] { return !fs::exists("/proc/" + std::to_string(pid)); }));
}

TEST(RunForOutput, GivesStandardOutputOfASuccessfulRun) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* body;
    std::optional<std::string> expected;
  };
  // A quiet success gives an empty string, a failure nullopt, even though "partial" had already
  // been printed.
  const Case cases[] = {
      {"output", "printf '%s\\n' \"$@\"", "one\ntwo words\n"},
      {"no output", "true", ""},
      {"failure", "echo partial; exit 1", std::nullopt},
      {"stderr is not output", "echo oops >&2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = dir / c.name;
    WriteScript(script, c.body);
    EXPECT_EQ(RunForOutput({script, "one", "two words"}, 20s), c.expected);
  }
  EXPECT_EQ(RunForOutput({dir / "missing"}, 1s), std::nullopt);
}

TEST(RunForOutput, KillsAProgramThatOverrunsItsLimit) {
  TempDir dir;
  const std::string script = dir / "slow";
  WriteScript(script, "echo $$ > \"$0.pid\"; exec sleep 60");
  EXPECT_EQ(RunForOutput({script}, 300ms), std::nullopt);
  const std::string pid = ReadBytes(script + ".pid");
  ASSERT_FALSE(pid.empty());
  // Checked without waiting: the program must be killed and reaped by the time RunForOutput
  // returns.
  EXPECT_FALSE(fs::exists("/proc/" + pid.substr(0, pid.find('\n'))));
}

}  // namespace
}  // namespace velunar::platform
