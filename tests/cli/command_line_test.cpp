// The command line run in process against a loopback forum and real files: the arguments,
// the results file, standard output, the exit codes and the messages.

#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "app/program_text.h"
#include "app/results_file.h"
#include "cli/arguments.h"
#include "platform/error_text.h"
#include "platform/files.h"
#include "support/pages.h"
#include "support/source_scenarios.h"
#include "support/temp_dir.h"
#include "support/test_server.h"
#include "support/thread_list_wire.h"

namespace velunar::cli {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::SystemName;
using test::TempDir;
using test::TestServer;
using test::WriteBytes;

// UTF-8 as program text.
Text G(const std::string& utf8) {
  // Console output and the results file hold program text, so expected strings written here in
  // UTF-8 pass through this before they are compared.
  return ProgramText(utf8);
}

// Records both streams; the user interrupts as often as `interrupted` says.
class RecordingConsole : public Console {
 public:
  Text out, err;
  bool terminal = false;
  std::function<int()> interrupted;

  // Standard output takes nothing once this is set.
  std::error_code outFails;
  std::error_code Out(const Text& text) override {
    if (outFails) return outFails;
    out += text;
    return {};
  }
  void Err(const Text& text) override { err += text; }
  bool ErrIsTerminal() override { return terminal; }
  int Interrupts() override { return interrupted ? interrupted() : 0; }
};

// The authors of the web page for each pn.
using Forum = std::map<std::string, std::vector<std::string>>;

// A forum on a loopback server whose web pages give the authors listed for their pn; the
// client API is a closed port. Results go to a temporary folder of their own.
struct CommandLineUnderTest {
  TestServer server;
  TempDir dir;
  Settings settings;
  RecordingConsole console;
  // Runs as the web page of each pn is asked, before it is answered.
  std::function<void(const std::string& pn)> onPage;

  explicit CommandLineUnderTest(
      std::map<std::string, std::vector<std::string>> authorsByStart = {}) {
    server.Handle("/f",
                  [this, authorsByStart](const httplib::Request& req, httplib::Response& res) {
                    if (onPage) onPage(req.get_param_value("pn"));
                    const auto it = authorsByStart.find(req.get_param_value("pn"));
                    if (it == authorsByStart.end()) {
                      res.status = 404;
                      return;
                    }
                    std::vector<std::string> texts;
                    for (const std::string& name : it->second) texts.push_back(" " + name);
                    res.set_content(test::AuthorsPage(texts), test::kUtf8Html);
                  });
    settings.resultsDir = dir.path();
    settings.forumHost = test::Host(server.port());
    settings.clientApiUrl = test::kClosedClientApiUrl;
  }

  int Run(const std::vector<std::string>& args) { return RunCommandLine(args, settings, console); }
  // The path is worked out from the current settings, so it follows a test that changes
  // resultsDir.
  std::string ResultsFile() const { return settings.ResultsFilePath(); }
  std::vector<std::string> Targets() const { return test::WebTargets(server); }
};

// This is built during static initialisation, so ProgramText has to work before main starts.
const Text kTryHelp = G("用法见 velunar-cli --help\n");

// What a run that ends well says last: how many names it added to `path`.
Text AddedTo(int count, const std::string& path) {
  return G("新加了 " + std::to_string(count) + " 个名字：") + SystemText(path) + "\n";
}
const Text kAddedToOutput = G(" 个名字，写到了标准输出\n");

TEST(CliCommandLine, BadArgumentsAreAUsageErrorThatNamesThem) {
  const struct {
    std::vector<std::string> args;
    std::string error;  // UTF-8
  } cases[] = {
      {{}, "缺少命令"},
      {{"fetch", "abc"}, "不认识的命令 \"fetch\""},
      {{"harvest", "--pages", "1"}, "缺少吧名"},
      {{"harvest", "a", "b", "--pages", "1"}, "多余的参数 \"b\""},
      {{"harvest", "abc"}, "缺少 --pages"},
      {{"harvest", "abc", "--pages"}, "--pages 缺少值"},
      {{"harvest", "abc", "--pages", "0"}, "--pages 要一个从1起的整数，不是 \"0\""},
      {{"harvest", "abc", "--pages", "-3"}, "--pages 要一个从1起的整数，不是 \"-3\""},
      {{"harvest", "abc", "--pages", "1.5"}, "--pages 要一个从1起的整数，不是 \"1.5\""},
      {{"harvest", "abc", "--pages", " 2"}, "--pages 要一个从1起的整数，不是 \" 2\""},
      {{"harvest", "abc", "--pages="}, "--pages 要一个从1起的整数，不是 \"\""},
      {{"harvest", "abc", "--pages", "2147483648"},
       "--pages 要一个从1起的整数，不是 \"2147483648\""},
      {{"harvest", "abc", "--pages", "1", "--start", "2147483648"},
       "--start 要一个32位的整数，不是 \"2147483648\""},
      {{"harvest", "abc", "--pages", "1", "--start=-2147483649"},
       "--start 要一个32位的整数，不是 \"-2147483649\""},
      {{"harvest", "abc", "--pages", "1", "--start", "5x"},
       "--start 要一个32位的整数，不是 \"5x\""},
      {{"harvest", "abc", "--pages", "1", "--pages", "2"}, "--pages 给了两次"},
      {{"harvest", "abc", "--pages", "1", "--output", "out.txt"},
       "--output 只接受 -（标准输出），不是 \"out.txt\""},
      {{"harvest", "abc", "--pages", "1", "--verbose"}, "不认识的选项 \"--verbose\""},
      {{"harvest", "abc", "-p", "1"}, "不认识的选项 \"-p\""},
      {{"harvest", "音乐", "--页数", "3"}, "不认识的选项 \"--页数\""},
      {{"harvest", "", "--pages", "1"}, "吧名是空的"},
      {{"harvest", "abc", "--pages", "1", "--file", ""}, "--file 是空的"},
      {{"harvest", "abc", "--pages", "1", "--file="}, "--file 是空的"},
      {{"--version", "extra"}, "多余的参数 \"extra\""},
      {{"harvest", "--version"}, "多余的参数 \"harvest\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    CommandLineUnderTest t;
    ASSERT_TRUE(t.server.ok());
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(SystemName(arg));
    EXPECT_EQ(t.Run(args), kUsageError);
    EXPECT_EQ(t.console.err, G("velunar-cli：" + c.error + "\n") + kTryHelp);
    EXPECT_EQ(t.console.out, "");
    EXPECT_TRUE(t.server.Requests().empty());
    EXPECT_FALSE(fs::exists(t.ResultsFile()));
  }
}

TEST(CliCommandLine, HelpAndVersionGoToStandardOutput) {
  CommandLineUnderTest t;
  EXPECT_EQ(t.Run({"--version"}), 0);
  EXPECT_EQ(t.console.out, std::string("velunar-cli ") + VELUNAR_VERSION + "\n");
  // In the last row "--pages x" alone would be a usage error, but --help anywhere on the line
  // wins.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"harvest", "abc", "--pages", "x", "--help"}}) {
    t.console.out.clear();
    EXPECT_EQ(t.Run(args), 0);
    // Searching backwards from position 0 can match only at 0, so this tests how the text begins.
    EXPECT_EQ(t.console.out.rfind(G("用法：velunar-cli harvest 吧名 --pages 页数"), 0), 0u);
    // It names the results file that a harvest without --file keeps.
    EXPECT_NE(t.console.out.find(G("\n结果文件：") + SystemText(t.ResultsFile()) + "\n"),
              std::string::npos);
  }
  // The error stream was never cleared, so this covers all the runs above.
  EXPECT_EQ(t.console.err, "");
  EXPECT_TRUE(t.server.Requests().empty());
}

// Every argument form reaches the forum as the window's input boxes would.
TEST(CliCommandLine, TheArgumentsMakeTheRequests) {
  // Each further page adds 50 to pn, so two pages from 0 ask for 0 and 50. A negative start is
  // passed on as it is, and "--" ends the options, which lets a forum name begin with a dash. The
  // row with the largest start reads one page, so no pn beyond 32 bits is needed.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> targets;
  } cases[] = {
      {{"harvest", "abc", "--pages", "2"}, {"/f?kw=abc&pn=0", "/f?kw=abc&pn=50"}},
      {{"harvest", "--pages=1", "--start=100", "abc"}, {"/f?kw=abc&pn=100"}},
      {{"harvest", "abc", "--start", "-5", "--pages", "1"}, {"/f?kw=abc&pn=-5"}},
      {{"harvest", "--pages", "1", "--", "-x"}, {"/f?kw=-x&pn=0"}},
      {{"harvest", "音乐", "--pages", "1"}, {"/f?kw=%E9%9F%B3%E4%B9%90&pn=0"}},
      {{"harvest", "a b", "--pages", "1", "--start", "2147483647"}, {"/f?kw=a%20b&pn=2147483647"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.targets.front());
    CommandLineUnderTest t;
    ASSERT_TRUE(t.server.ok());
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(SystemName(arg));
    // The exit code is ignored: no authors were given to the forum, so the pages fail, and only
    // the requests count here.
    t.Run(args);
    EXPECT_EQ(t.Targets(), c.targets);
  }
}

// The runs whose pages come from either source, as the window's harvest tests run them:
// the results file ends as the window's box, and the window's message goes to standard
// error.
TEST(CliCommandLine, EachSourceScenarioEndsInTheFileWithTheWindowsMessage) {
  for (const test::SourceScenario& scenario : test::SourceScenarios()) {
    SCOPED_TRACE(scenario.what);
    CommandLineUnderTest t;
    ASSERT_TRUE(t.server.ok());
    const auto mobileLog = test::Serve(t.server, scenario);
    t.settings.clientApiUrl = t.server.Url("/c/f/frs/page?cmd=301001");
    t.settings.mobileApiUrl = t.server.Url(test::kMobileApiPath);
    t.settings.mobileApiPacing = test::ScenarioPacing();
    const int code = t.Run({"harvest", "abc", "--pages", std::to_string(scenario.pageCount)});
    EXPECT_EQ(test::WebTargets(t.server), scenario.webTargets);
    EXPECT_EQ(test::ClientApiRequests(t.server), scenario.apiRequests);
    EXPECT_EQ(test::MobileTargets(t.server), scenario.mobileTargets);
    EXPECT_EQ(test::PacingProblem(*mobileLog, test::ScenarioPacing()), "");
    if (scenario.box.empty()) {
      EXPECT_FALSE(fs::exists(t.ResultsFile()));
    } else {
      EXPECT_EQ(ReadBytes(t.ResultsFile()), G(scenario.box));
    }
    const int names = static_cast<int>(std::count(scenario.box.begin(), scenario.box.end(), '@'));
    EXPECT_EQ(t.console.err, (scenario.message.empty() ? "" : G(scenario.message + "\n")) +
                                 AddedTo(names, t.ResultsFile()));
    EXPECT_EQ(code, scenario.message.empty() ? kEveryPageGaveNames : kSomePageGaveNone);
    EXPECT_EQ(t.console.out, "");
  }
}

TEST(CliCommandLine, WritesNoControlCharacterItDidNotMakeItself) {
  // A name and the forum's message that would set the title, clear the screen and write
  // the clipboard; an argument echoed back that would do the same.
  CommandLineUnderTest t({{"0",
                           {"a\x1B]0;t\x07",
                            "b\xC2\x9B"
                            "2J"}}});
  ASSERT_TRUE(t.server.ok());
  t.server.Handle(test::kClientApiPath, [](const httplib::Request&, httplib::Response& res) {
    res.set_content(test::wire::Answer(1, "busy\x1B]52;c;eA==\x07\r\nnow", {}),
                    "application/x-protobuf");
  });
  t.settings.clientApiUrl = t.server.Url("/c/f/frs/page?cmd=301001");
  t.console.terminal = true;
  EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "2", "--output", "-"}), kSomePageGaveNone);
  EXPECT_EQ(t.console.out, G(" @a\uFFFD]0;t\uFFFD @b\uFFFD2J\n"));
  EXPECT_EQ(t.console.err, G("\r1/2\n这次提取有些页没有读到作者：\n"
                             "第2页：读不出作者：贴吧返回的页面格式不是本程序认识的。\n"
                             "第2页：读不出作者，贴吧回复：busy\uFFFD]52;c;eA==\uFFFD now\n"
                             "新加了 2 个名字，写到了标准输出\n"));

  t.console.err.clear();
  EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "1", "--\x1B[2J"}), kUsageError);
  EXPECT_EQ(t.console.err, G("velunar-cli：不认识的选项 \"--\uFFFD[2J\"\n") + kTryHelp);
}

TEST(CliCommandLine, AppendsOnlyNewMentionsToTheFileOrWritesThemOut) {
  const Forum forum = {{"0", {"A", "甲", "B", "C", "D"}}, {"50", {"甲", "E", "😀", "F"}}};
  const struct {
    const char* what;
    std::optional<std::string> file;  // UTF-8; nullopt: no file
    bool toStandardOutput;
    std::optional<std::string> fileAfter;
    std::string out;
    int added;
  } cases[] = {
      {"fresh file", std::nullopt, false, " @A @甲 @B @C\r\n @D @E @😀 @F", "", 8},
      {"file with names", "x @B\r\n @甲", false, "x @B\r\n @甲 @A @C @D @E @😀 @F", "", 6},
      {"file without line end before a mention", " @E", false, " @E @A @甲 @B @C\r\n @D @😀 @F", "",
       7},
      {"to standard output, no file", std::nullopt, true, std::nullopt,
       " @A @甲 @B @C\n @D @E @😀 @F\n", 8},
      {"to standard output, the file only read", "x @B\r\n @甲", true, "x @B\r\n @甲",
       " @A @C @D @E @😀 @F\n", 6},
      {"nothing new: the file untouched", " @A @甲 @B @C @D @E @😀 @F", false,
       " @A @甲 @B @C @D @E @😀 @F", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CommandLineUnderTest t(forum);
    ASSERT_TRUE(t.server.ok());
    if (c.file) WriteBytes(t.ResultsFile(), G(*c.file));
    std::vector<std::string> args = {"harvest", "abc", "--pages", "2"};
    if (c.toStandardOutput) args.insert(args.end(), {"--output", "-"});
    EXPECT_EQ(t.Run(args), kEveryPageGaveNames);
    if (c.fileAfter) {
      EXPECT_EQ(ReadBytes(t.ResultsFile()), G(*c.fileAfter));
    } else {
      EXPECT_FALSE(fs::exists(t.ResultsFile()));
    }
    EXPECT_EQ(t.console.out, G(c.out));
    EXPECT_EQ(t.console.err, c.toStandardOutput
                                 ? G("新加了 " + std::to_string(c.added)) + kAddedToOutput
                                 : AddedTo(c.added, t.ResultsFile()));
  }
}

TEST(CliCommandLine, AnotherFileTakesThePlaceOfTheResultsFile) {
  CommandLineUnderTest t(Forum{{"0", {"A", "B"}}});
  ASSERT_TRUE(t.server.ok());
  // Made and read through platform: the name is system text, as the argument is.
  const std::string other = t.dir / SystemName("其他 file.txt");
  ASSERT_TRUE(platform::SaveWholeFile(other, " @A").ok());
  // The named file is also read for known names: A is in it already, so only B is added.
  EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "1", "--file", other}), kEveryPageGaveNames);
  EXPECT_EQ(platform::ReadWholeFile(other), " @A @B");
  EXPECT_FALSE(fs::exists(t.ResultsFile()));
}

// A file that cannot be read stops the command before any request, naming the file and
// the system's reason.
TEST(CliCommandLine, AFileThatCannotBeReadOrSavedEndsWithItsMessage) {
  CommandLineUnderTest t(Forum{{"0", {"A"}}});
  ASSERT_TRUE(t.server.ok());
  const std::string folder = t.dir / SystemName("目录");
  ASSERT_FALSE(platform::MakeDirectories(folder));
  EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "1", "--file", folder}), kFileFailed);
  const ResultsText read = ReadResultsText(folder);
  ASSERT_EQ(read.state, ResultsText::State::kUnreadable);
  EXPECT_EQ(t.console.err, ReadFailedMessage(folder, read) + "\n");
  EXPECT_EQ(t.console.err.rfind(G("读取失败：") + SystemText(folder) + "\n", 0), 0u);
  EXPECT_TRUE(t.server.Requests().empty());
}

TEST(CliCommandLine, AForumNameThatIsNoTextOfTheSystemIsAUsageError) {
  CommandLineUnderTest t;
#ifdef _WIN32
  const std::string forum = kNotText;
  const Text error = G("吧名不是有效的 UTF-16 文本");
#else
  const std::string forum = "a\xFF";
  const Text error = G("吧名不是有效的 UTF-8 文本");
#endif
  EXPECT_EQ(t.Run({"harvest", forum, "--pages", "1"}), kUsageError);
  EXPECT_EQ(t.console.err, G("velunar-cli：") + error + "\n" + kTryHelp);
  EXPECT_TRUE(t.server.Requests().empty());
}

// A file that is there and not read whole would lose what was not read: no request, the
// file untouched, exit 3 with the reason; --output - reads it too.
TEST(CliCommandLine, AFileNotReadWholeStopsBeforeAnyRequest) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    Text head;
  };
  const Case cases[] = {
      {"zero byte", [](const std::string& p) { WriteBytes(p, std::string(" @A\0 @B", 7)); },
       G("只读到了一部分：")},
      {"UTF-16 with a zero character",
       [](const std::string& p) { WriteBytes(p, std::string("\xFF\xFE@\0\0\0", 6)); },
       G("只读到了一部分：")},
#ifndef _WIN32
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       G("读取失败：")},
#endif
  };
  for (const Case& c : cases) {
    for (const bool toStandardOutput : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (toStandardOutput ? ", to standard output" : ""));
      CommandLineUnderTest t(Forum{{"0", {"A"}}});
      ASSERT_TRUE(t.server.ok());
      c.make(t.ResultsFile());
      const std::set<std::string> before = t.dir.Entries();
      std::vector<std::string> args = {"harvest", "abc", "--pages", "1"};
      if (toStandardOutput) args.insert(args.end(), {"--output", "-"});
      EXPECT_EQ(t.Run(args), kFileFailed);
      EXPECT_EQ(t.console.err,
                ReadFailedMessage(t.ResultsFile(), ReadResultsText(t.ResultsFile())) + "\n");
      EXPECT_EQ(t.console.err.rfind(c.head + SystemText(t.ResultsFile()) + "\n", 0), 0u);
      EXPECT_TRUE(t.server.Requests().empty());
      EXPECT_EQ(t.dir.Entries(), before);
      EXPECT_EQ(t.console.out, "");
    }
  }
}

// What the save would refuse is found before the first request.
TEST(CliCommandLine, AFileThatCannotBeSavedStopsBeforeAnyRequest) {
  struct Case {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // gives the path for --file
  };
  const Case cases[] = {
      {"read-only file",
       [](const TempDir& d) {
         WriteBytes(d / "ro.txt", " @Z");
         fs::permissions(test::NativePath(d / "ro.txt"), fs::perms::owner_read);
         return d / "ro.txt";
       }},
      {"missing folder", [](const TempDir& d) { return d / "gone/tieba.txt"; }},
#ifndef _WIN32
      {"dangling link",
       [](const TempDir& d) {
         fs::create_symlink(d / "nowhere.txt", d / "link.txt");
         return d / "link.txt";
       }},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLineUnderTest t(Forum{{"0", {"A"}}});
    ASSERT_TRUE(t.server.ok());
    const std::string path = c.make(t.dir);
    const std::error_code reason = platform::CheckSavable(path);
    ASSERT_TRUE(reason);
    EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "1", "--file", path}), kFileFailed);
    EXPECT_EQ(t.console.err, G("不能保存到：") + SystemText(path) + "\n" +
                                 SystemText(platform::SystemReason(reason)) + "\n");
    EXPECT_TRUE(t.server.Requests().empty());
    std::error_code ignored;
    fs::permissions(test::NativePath(t.dir / "ro.txt"), fs::perms::owner_all, ignored);
  }
  // The results file of the build, in a folder that is gone.
  CommandLineUnderTest t(Forum{{"0", {"A"}}});
  t.settings.resultsDir = t.dir / "gone";
  EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "1"}), kFileFailed);
  EXPECT_EQ(t.console.err.rfind(G("不能保存到：") + SystemText(t.ResultsFile()) + "\n", 0), 0u);
  EXPECT_TRUE(t.server.Requests().empty());
}

// A save that fails after all loses none of the names the requests gave.
TEST(CliCommandLine, ASaveThatFailsAtTheEndWritesTheNamesOut) {
  CommandLineUnderTest t(Forum{{"0", {"A", "B"}}});
  ASSERT_TRUE(t.server.ok());
  WriteBytes(t.ResultsFile(), " @Z");
  // Made read-only while the page is on its way.
  t.onPage = [&](const std::string&) {
    fs::permissions(test::NativePath(t.ResultsFile()), fs::perms::owner_read);
  };
  EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "1"}), kFileFailed);
  fs::permissions(test::NativePath(t.ResultsFile()), fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), " @Z");
  EXPECT_EQ(t.console.out, " @A @B\n");
  EXPECT_EQ(t.console.err.rfind(G("保存失败：") + SystemText(t.ResultsFile()) + "\n", 0), 0u)
      << t.console.err;
  EXPECT_NE(t.console.err.find(G("这次新加的名字写到了标准输出。\n")), Text::npos);
}

// Another run saved while this one fetched: its names stay, and only the names the file
// does not hold yet are appended, page by page.
TEST(CliCommandLine, ASaveReadsTheFileAnewAndAppendsOnlyWhatItLacks) {
  CommandLineUnderTest t(Forum{{"0", {"A", "B", "C"}}, {"50", {"D", "E"}}});
  ASSERT_TRUE(t.server.ok());
  WriteBytes(t.ResultsFile(), " @Z");
  t.onPage = [&](const std::string& pn) {
    if (pn == "50") WriteBytes(t.ResultsFile(), " @Z @B @X @E");
  };
  EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "2"}), kEveryPageGaveNames);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), " @Z @B @X @E @A @C @D");
  EXPECT_EQ(t.console.err, AddedTo(3, t.ResultsFile()));
}

TEST(CliCommandLine, StandardOutputGetsEachPageAsItEndsAndAFailedWriteIsAnError) {
  CommandLineUnderTest t(Forum{{"0", {"A", "B"}}, {"50", {"C"}}, {"100", {"D"}}});
  ASSERT_TRUE(t.server.ok());
  Text seenAtSecondPage;
  t.onPage = [&](const std::string& pn) {
    if (pn == "50") seenAtSecondPage = t.console.out;
  };
  EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "3", "--output", "-"}), kEveryPageGaveNames);
  EXPECT_EQ(seenAtSecondPage, " @A @B");
  EXPECT_EQ(t.console.out, " @A @B @C @D\n");

  // Standard output that takes nothing (a full disk): the run stops and says why.
  CommandLineUnderTest full(Forum{{"0", {"A", "B"}}, {"50", {"C"}}, {"100", {"D"}}});
  full.console.outFails = std::make_error_code(std::errc::no_space_on_device);
  EXPECT_EQ(full.Run({"harvest", "abc", "--pages", "3", "--output", "-"}), kFileFailed);
  EXPECT_EQ(full.console.err, G("写不了标准输出：") +
                                  SystemText(platform::SystemReason(full.console.outFails)) + "\n");
  EXPECT_EQ(full.Targets(), std::vector<std::string>{"/f?kw=abc&pn=0"});
  EXPECT_FALSE(fs::exists(full.ResultsFile()));
  full.console.err.clear();
  EXPECT_EQ(full.Run({"--version"}), kFileFailed);
  EXPECT_EQ(full.console.err.rfind(G("写不了标准输出："), 0), 0u);
}

TEST(CliCommandLine, AnInterruptStopsAfterThePageInFlightAndKeepsItsNames) {
  for (const bool toStandardOutput : {false, true}) {
    SCOPED_TRACE(toStandardOutput ? "to standard output" : "to the file");
    CommandLineUnderTest t(Forum{{"0", {"A"}}, {"50", {"B"}}, {"100", {"C"}}});
    ASSERT_TRUE(t.server.ok());
    // Ctrl+C while the first page is on its way.
    t.console.interrupted = [&] { return !t.server.Requests().empty(); };
    std::vector<std::string> args = {"harvest", "abc", "--pages", "3"};
    if (toStandardOutput) args.insert(args.end(), {"--output", "-"});
    // The interrupt is seen once the server has the first request. That page is still finished and
    // A is kept, but pn 50 and 100 are never asked for, although the forum has names for them.
    EXPECT_EQ(t.Run(args), kInterrupted);
    EXPECT_EQ(t.Targets(), std::vector<std::string>{"/f?kw=abc&pn=0"});
    EXPECT_EQ(t.console.err, G("提取被中断了。\n"));
    if (toStandardOutput) {
      EXPECT_EQ(t.console.out, " @A\n");
      EXPECT_FALSE(fs::exists(t.ResultsFile()));
    } else {
      EXPECT_EQ(ReadBytes(t.ResultsFile()), " @A");
    }
  }
}

TEST(CliCommandLine, AnEndlessPageEndsAtTheSizeLimitAndTheRunGoesOnAndSaves) {
  CommandLineUnderTest t;
  ASSERT_TRUE(t.server.ok());
  const test::Handler endless = test::EndlessBody();
  t.server.Handle("/f", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("pn") == "0") return endless(req, res);
    res.set_content(test::AuthorsPage({" B"}), test::kUtf8Html);
  });
  EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "2"}), kSomePageGaveNone);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), " @B");
  EXPECT_EQ(
      t.console.err.rfind(G("这次提取有些页没有读到作者：\n第1页：网络出错：回复太大。\n"), 0), 0u);
}

TEST(CliCommandLine, AnInterruptLetsTheRequestInFlightEndAndSendsNoOther) {
  CommandLineUnderTest t;
  ASSERT_TRUE(t.server.ok());
  // The web page gives no names, so the client API would be asked next for the page.
  t.server.Handle("/f", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("no such page", "text/plain");
  });
  t.settings.clientApiUrl = t.server.Url("/c/f/frs/page?cmd=301001");
  t.console.interrupted = [&] { return !t.server.Requests().empty(); };
  EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "3"}), kInterrupted);
  EXPECT_EQ(t.Targets(), std::vector<std::string>{"/f?kw=abc&pn=0"});
  EXPECT_EQ(test::ClientApiRequests(t.server), 0u);
  EXPECT_EQ(t.console.err, G("提取被中断了。\n"));
}

TEST(CliCommandLine, ASecondInterruptAbandonsTheRequestInFlightAndKeepsWhatCame) {
  CommandLineUnderTest t;
  ASSERT_TRUE(t.server.ok());
  const test::Handler stalled = t.server.Stalled("<html>", "</html>", std::chrono::seconds(20));
  t.server.Handle("/f", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("pn") != "0") return stalled(req, res);
    res.set_content(test::AuthorsPage({" A"}), test::kUtf8Html);
  });
  // Ctrl+C twice while the second page stalls.
  t.console.interrupted = [&] { return t.server.stalling() > 0 ? 2 : 0; };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "3"}), kInterrupted);
  // The server holds the page for 20 s; the run must not wait for it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(t.Targets(), (std::vector<std::string>{"/f?kw=abc&pn=0", "/f?kw=abc&pn=50"}));
  EXPECT_EQ(ReadBytes(t.ResultsFile()), " @A");
  EXPECT_EQ(t.console.err, G("提取被中断了。\n"));
}

TEST(CliCommandLine, AnInterruptWhileTheJsonCallWaitsItsTurnSendsNothingMore) {
  CommandLineUnderTest t;
  ASSERT_TRUE(t.server.ok());
  test::SourceScenario forum{};
  forum.web = {{403, "<html>403 Forbidden</html>"}};
  forum.mobile = {test::JsonNames({"A"}), test::JsonNames({"B"})};
  const auto mobileLog = test::Serve(t.server, forum);
  t.settings.mobileApiUrl = t.server.Url(test::kMobileApiPath);
  t.settings.mobileApiPacing = {std::chrono::seconds(60), {}};
  // Ctrl+C a while after the first page came, when the second waits for its turn.
  t.console.interrupted = [&] {
    const std::lock_guard<std::mutex> lock(mobileLog->mutex);
    return !mobileLog->requests.empty() &&
           std::chrono::steady_clock::now() > mobileLog->requests[0].at + std::chrono::seconds(1);
  };
  EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "2"}), kInterrupted);
  EXPECT_EQ(test::MobileTargets(t.server).size(), 1u);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), " @A");
  EXPECT_EQ(t.console.err, G("提取被中断了。\n"));
}

TEST(CliCommandLine, ShowsProgressOnlyOnATerminal) {
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal);
    CommandLineUnderTest t(Forum{{"0", {"A"}}});
    ASSERT_TRUE(t.server.ok());
    t.console.terminal = terminal;
    EXPECT_EQ(t.Run({"harvest", "abc", "--pages", "2"}), kSomePageGaveNone);
    const Text message =
        G("这次提取有些页没有读到作者：\n第2页：读不出作者：贴吧返回的页面格式不是本程序认识的。\n"
          "第2页：网络出错：无法连接到服务器。\n");
    EXPECT_EQ(t.console.err,
              (terminal ? "\r1/2\r2/2\n" + message : message) + AddedTo(1, t.ResultsFile()));
  }
}

}  // namespace
}  // namespace velunar::cli
