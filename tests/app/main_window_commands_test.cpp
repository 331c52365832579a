// The window's commands driven through a front end without a toolkit: the results file,
// the harvest over loopback, 保存, the links and closing.

#include "app/main_window_commands.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "app/http_client_transport.h"
#include "app/program_text.h"
#include "base/charset.h"
#include "platform/error_text.h"
#include "support/canned_pages.h"
#include "support/no_pages.h"
#include "support/pages.h"
#include "support/recorder.h"
#include "support/scoped_env.h"
#include "support/scripted_front_end.h"
#include "support/temp_dir.h"
#include "support/test_server.h"

namespace velunar {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::Recorder;
using test::SystemName;
using test::TempDir;
using test::TestServer;
using test::WriteBytes;

#ifdef _WIN32
// Used to build expected result paths, which are compared as text, so an equivalent path written
// with another separator would not match.
constexpr const char* kSeparator = "\\";
#else
constexpr const char* kSeparator = "/";
#endif

// UTF-8 as program text.
Text G(const std::string& utf8) {
  // Expected texts are written as UTF-8 literals, while the box, prompts and messages hold
  // Charset::kProgram, so a literal with Chinese characters has to pass through here before it is
  // compared.
  return FromUtf16(ToUtf16(utf8, Charset::kUtf8), Charset::kProgram);
}

// The message of a save to `path`.
Text Saved(const std::string& path) {
#ifdef _WIN32
  // Only the literal goes through G here. The path is appended byte for byte, since it is not
  // UTF-8 to be converted, whereas the other branch converts literal and path together as UTF-8.
  return G("OK.路径是：") + path;
#else
  return G("OK.路径是：" + path);
#endif
}

// The message of a save to `path` that failed for the system's `reason`.
Text SaveFailed(const std::string& path, const std::string& reason) {
#ifdef _WIN32
  // As in Saved, path and system reason are joined on unconverted here. The line feed between them
  // is part of the expected message.
  return G("保存失败：") + path + "\n" + reason;
#else
  return G("保存失败：" + path + "\n" + reason);
#endif
}

using FakeFrontEnd = test::ScriptedFrontEnd;
using test::NoPages;

// The commands over a temporary program directory (its name holds a space and a Chinese
// character) with recorders as file manager and address opener.
struct CommandsUnderTest {
  // Members are initialized in the order they are declared, so root and tools have to stay above
  // programDir and the recorders, whose initializers use their paths.
  TempDir root;
  TempDir tools;
  std::string programDir = root / SystemName("program dir 目录");
  Recorder fileManager{tools / "file-manager"};
  Recorder opener{tools / "opener"};
  Settings settings;
  FakeFrontEnd ui;

  CommandsUnderTest() {
    fs::create_directory(test::NativePath(programDir));
    settings.resultsDir = programDir;
    // The forum default is a loopback address, so a test that really fetches pages puts its own
    // server's host here before it builds the commands.
    settings.forumHost = "127.0.0.1:9";
    settings.clientApiUrl = test::kClosedClientApiUrl;
    // The query holds ? and &, which a shell would treat specially. The link test compares the
    // complete address, so a cut at the & would show.
    settings.contactUrl = "http://127.0.0.1:9/contact?uin=1&x=y";
    settings.websiteUrl = "http://127.0.0.1:9/site";
    settings.fileManagerCommand = fileManager.Command();
    settings.urlOpenerCommand = opener.Command();
  }

  // Worked out anew on each call, so it follows a resultsDir that a test changes after
  // construction.
  std::string ResultsFile() const { return settings.ResultsFilePath(); }
};

TEST(MainWindowCommands, StartLoadsTheResultsFileSilentlyWhenItIsReadWhole) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file
    Text box;
  };
  const Case cases[] = {
      {"no file", std::nullopt, ""},
      {"empty file", "", ""},
      {"taken as it is", G(" @甲 @😀\r\nx\ny\r"), G(" @甲 @😀\r\nx\ny\r")},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + std::string("甲 @😀"), G("甲 @😀")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandsUnderTest t;
    if (c.file) WriteBytes(t.ResultsFile(), *c.file);
    NoPages pages;
    MainWindowCommands commands(t.settings, pages, t.ui);
    t.ui.box = "not loaded";
    commands.OnMainWindowCreated();
    commands.OnMainWindowShown();
    EXPECT_EQ(t.ui.box, c.box);
    EXPECT_EQ(fs::exists(test::NativePath(t.ResultsFile())), c.file.has_value());
    if (c.file) {
      EXPECT_EQ(ReadBytes(t.ResultsFile()), *c.file);
    }
    EXPECT_TRUE(t.ui.messages.empty());
  }
}

// A file that is there and not read whole is told once the window is shown, and 保存 keeps
// it under another name before it writes the box; where it cannot, nothing is written.
TEST(MainWindowCommands, AFileNotReadWholeIsToldAndKeptBeforeSave) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    Text shown;
    Text head;  // the message's first line, before the path
    bool kept;  // 保存 keeps the file as tieba.old.txt and writes the box
  };
  const Case cases[] = {
      {"zero byte", [](const std::string& p) { WriteBytes(p, std::string("A\0B", 3)); }, "A",
       G("只读到了一部分："), true},
      {"UTF-16 with a zero character",
       [](const std::string& p) {
         WriteBytes(p, std::string("\xFF\xFE"
                                   "A\0\0\0",
                                   6));
       },
       "A", G("只读到了一部分："), true},
      {"a folder", [](const std::string& p) { fs::create_directory(test::NativePath(p)); }, "",
       G("读取失败："), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandsUnderTest t;
    c.make(t.ResultsFile());
    NoPages pages;
    MainWindowCommands commands(t.settings, pages, t.ui);
    commands.OnMainWindowCreated();
    EXPECT_EQ(t.ui.box, c.shown);
    EXPECT_TRUE(t.ui.messages.empty());  // not before the window is on screen
    commands.OnMainWindowShown();
    ASSERT_EQ(t.ui.messages.size(), 1u);
    const Text& told = t.ui.messages[0];
    EXPECT_EQ(told.rfind(c.head + SystemText(t.ResultsFile()) + "\n", 0), 0u) << told;
    EXPECT_NE(told.find(G("保存时会先把这个文件改名留在旁边")), Text::npos) << told;
    commands.OnMainWindowShown();
    EXPECT_EQ(t.ui.messages.size(), 1u);  // told once

    t.ui.box += " @new";
    commands.OnSaveClicked();
    ASSERT_EQ(t.ui.messages.size(), 2u);
    EXPECT_TRUE(t.ui.overwriteQuestions.empty());
    const std::string keptAt = t.programDir + kSeparator + "tieba.old.txt";
    if (c.kept) {
      EXPECT_EQ(t.ui.messages[1],
                Saved(t.ResultsFile()) + "\n" + G("原来的文件改名为：") + SystemText(keptAt));
      EXPECT_EQ(ReadBytes(t.ResultsFile()), c.shown + " @new");
      EXPECT_NE(ReadBytes(keptAt), "");
      // Once saved, the file is the program's own: the next save replaces it.
      commands.OnSaveClicked();
      EXPECT_EQ(t.ui.messages.back(), Saved(t.ResultsFile()));
      EXPECT_FALSE(fs::exists(test::NativePath(t.programDir + kSeparator + "tieba.old-2.txt")));
    } else {
      EXPECT_EQ(t.ui.messages[1].rfind(G("保存失败：") + SystemText(t.ResultsFile()) + "\n" +
                                           G("没能把原来的文件改名留在旁边："),
                                       0),
                0u)
          << t.ui.messages[1];
      EXPECT_TRUE(fs::is_directory(test::NativePath(t.ResultsFile())));
      EXPECT_TRUE(t.fileManager.Starts(0).empty());
    }
  }
}

// A file that changed on disk since the window read or wrote it is replaced only once the
// user says so.
TEST(MainWindowCommands, SaveAsksBeforeItReplacesAFileChangedOnDisk) {
  CommandsUnderTest t;
  WriteBytes(t.ResultsFile(), " @A");
  NoPages pages;
  MainWindowCommands commands(t.settings, pages, t.ui);
  commands.OnMainWindowCreated();
  t.ui.box = " @A @B";
  // Another program (a command-line run) saves meanwhile.
  WriteBytes(t.ResultsFile(), " @A @C @D");
  t.ui.overwriteAnswers = {false};
  commands.OnSaveClicked();
  ASSERT_EQ(t.ui.overwriteQuestions.size(), 1u);
  EXPECT_EQ(
      t.ui.overwriteQuestions[0],
      SystemText(t.ResultsFile()) + "\n" + G("这个文件在程序读过或存过之后被改过了。要覆盖它吗？"));
  EXPECT_EQ(ReadBytes(t.ResultsFile()), " @A @C @D");
  EXPECT_TRUE(t.ui.messages.empty());

  t.ui.overwriteAnswers = {true};
  commands.OnSaveClicked();
  EXPECT_EQ(t.ui.overwriteQuestions.size(), 2u);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), " @A @B");
  EXPECT_EQ(t.ui.messages, std::vector<Text>{Saved(t.ResultsFile())});
  // Saved by the window, it is asked about no more.
  commands.OnSaveClicked();
  EXPECT_EQ(t.ui.overwriteQuestions.size(), 2u);
  EXPECT_EQ(t.ui.messages.size(), 2u);
}

TEST(MainWindowCommands, SaveWritesTheBoxSaysWhereAndOpensTheDirectory) {
  CommandsUnderTest t;
  NoPages pages;
  MainWindowCommands commands(t.settings, pages, t.ui);
  t.ui.box = G(" @甲 @😀\r\n @乙");
  commands.OnSaveClicked();
  EXPECT_EQ(ReadBytes(t.ResultsFile()), G(" @甲 @😀\r\n @乙"));
  EXPECT_EQ(t.ui.messages, std::vector<Text>{Saved(t.ResultsFile())});
  // Each recorded start is one string with every argument in its own brackets, so a single
  // bracketed path shows that the directory was the sole argument.
  EXPECT_EQ(t.fileManager.Starts(1), std::vector<std::string>{"[" + t.programDir + "]"});

  // What was saved is what the next start loads.
  FakeFrontEnd next;
  // The new front end starts without the old box text, so equal boxes at the end show that the
  // text made the trip through the file.
  MainWindowCommands nextCommands(t.settings, pages, next);
  nextCommands.OnMainWindowCreated();
  EXPECT_EQ(next.box, t.ui.box);
}

// Loading stops at the first zero byte, so a zero written to the file would hide all that follows
// it at the next start. Saving removes the zeros and keeps the text behind them: " @x", zero, "
// @y" becomes " @x @y". The lengths 7 and 4 keep the zeros in the test strings.
TEST(MainWindowCommands, SaveDropsAnyZeroCharacterTheBoxGives) {
  const struct {
    std::string box, saved;
  } cases[] = {
      {std::string(" @x\0 @y", 7), " @x @y"},
      {std::string("\0\0a\0", 4), "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.box));
    CommandsUnderTest t;
    NoPages pages;
    MainWindowCommands commands(t.settings, pages, t.ui);
    t.ui.box = c.box;
    commands.OnSaveClicked();
    EXPECT_EQ(ReadBytes(t.ResultsFile()), c.saved);
    EXPECT_EQ(t.ui.messages, std::vector<Text>{Saved(t.ResultsFile())});
  }
}

TEST(MainWindowCommands, SaveInAwkwardlyNamedFoldersNamesThemAsTheyAre) {
#ifdef _WIN32
  // Windows names hold no quote or backslash and lose a trailing space.
  const char* const folders[] = {"two  spaces", "程序 目录", "it's $HOME; `x` %PATH% & ^"};
#else
  // Double spaces, quotes, $, backticks and a trailing space or backslash are what a shell or a
  // badly quoted command line would change, split or drop.
  const char* const folders[] = {"two  spaces ", "程序 目录", "say \"hi\"", "it's $HOME; `x` \\"};
#endif
  for (const char* folder : folders) {
    SCOPED_TRACE(folder);
    CommandsUnderTest t;
    t.settings.resultsDir = t.root / SystemName(folder);
    fs::create_directory(test::NativePath(t.settings.resultsDir));
    NoPages pages;
    MainWindowCommands commands(t.settings, pages, t.ui);
    t.ui.box = "x";
    commands.OnSaveClicked();
    EXPECT_EQ(t.ResultsFile(), t.settings.resultsDir + kSeparator + "tieba.txt");
    EXPECT_EQ(ReadBytes(t.ResultsFile()), "x");
    EXPECT_EQ(t.ui.messages, std::vector<Text>{Saved(t.ResultsFile())});
    // The folder reaches the file manager as one argument, byte for byte.
    EXPECT_EQ(t.fileManager.Starts(1), std::vector<std::string>{"[" + t.settings.resultsDir + "]"});
  }
}

#ifndef _WIN32
// The program in the root folder, run in a child whose root folder is a temporary one
// (a mount namespace of its own, and the system's /usr for the recorder's shell). POSIX
// only: it needs fork, chroot and a mount namespace.
TEST(MainWindowCommands, SaveInTheRootFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "a root folder of the test's own needs root";
  TempDir jail;
  fs::create_directory(jail / "usr");
  // The link targets are relative, so after the chroot they lead to the jail's own usr, where the
  // system's /usr is mounted. Absolute host paths would not be needed or found there.
  for (const char* dir : {"bin", "lib", "lib64"})
    fs::create_directory_symlink(std::string("usr/") + dir, jail / dir);
  const Recorder fileManager(jail / "file-manager");
  // With "/" as the folder the joined path must have one slash, not "//tieba.txt".
  const std::vector<Text> expected = {G("OK.路径是：/tieba.txt")};

  // A failed expectation in the child would not reach the parent's test result, so the child
  // reports through its exit status: 0 for success, 1 for a wrong path or message, 2 when the jail
  // could not be set up.
  const pid_t child = ::fork();
  if (child == 0) {
    const bool jailed =
        ::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("/usr", (jail / "usr").c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
        ::chroot(jail.path().c_str()) == 0 && ::chdir("/") == 0;
    // _exit skips destructors and exit handlers, so the child does not run the cleanup of objects
    // it shares by copy with the parent, such as the TempDir.
    if (!jailed) ::_exit(2);
    Settings settings;
    settings.resultsDir = "/";
    // The same script as jail / "file-manager", named as the child sees it after the chroot.
    settings.fileManagerCommand = {"/file-manager"};
    FakeFrontEnd ui;
    ui.box = "in the root";
    NoPages pages;
    MainWindowCommands commands(settings, pages, ui);
    commands.OnSaveClicked();
    ::_exit(settings.ResultsFilePath() == "/tieba.txt" && ui.messages == expected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Being root is not enough everywhere: a container may still refuse unshare or mount, and that
  // counts as a skip, not as a failure.
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no mount namespace of its own here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the path or the message was not as expected";
  // The parent never entered the jail, so it reads the child's /tieba.txt under the temporary
  // directory's own path.
  EXPECT_EQ(ReadBytes(jail / "tieba.txt"), "in the root");
  EXPECT_EQ(fileManager.Starts(1), std::vector<std::string>{"[/]"});
}
#endif

TEST(MainWindowCommands, InTheUserDataFolderSaveMakesItAndTheNextStartLoadsFromIt) {
  CommandsUnderTest t;
  // Neither "data home" nor the folder below it exists yet, so the save has to create both levels.
  const std::string dataDir = t.root / "data home/velunar";
  t.settings.resultsDir = dataDir;
  // This setting makes the difference: here a missing results folder is created on save, while the
  // failed-save test leaves the setting alone and expects an error for a missing program
  // directory.
  t.settings.resultsLocation = ResultsLocation::kUserData;
  NoPages pages;
  MainWindowCommands commands(t.settings, pages, t.ui);
  commands.OnMainWindowCreated();
  EXPECT_FALSE(fs::exists(dataDir));  // loading makes nothing

  t.ui.box = G(" @甲 @😀");
  commands.OnSaveClicked();
  EXPECT_EQ(ReadBytes(dataDir + kSeparator + "tieba.txt"), G(" @甲 @😀"));
  EXPECT_EQ(t.ui.messages, std::vector<Text>{Saved(dataDir + kSeparator + "tieba.txt")});
  EXPECT_EQ(t.fileManager.Starts(1), std::vector<std::string>{"[" + dataDir + "]"});
  // Nothing may be written beside the program once the results live in the user's data folder.
  EXPECT_TRUE(fs::is_empty(test::NativePath(t.programDir)));

  FakeFrontEnd next;
  MainWindowCommands nextCommands(t.settings, pages, next);
  nextCommands.OnMainWindowCreated();
  EXPECT_EQ(next.box, t.ui.box);
}

TEST(MainWindowCommands, FailedSaveSaysWhyKeepsTheOldFileAndOpensNothing) {
  using fs::perms;
  struct Case {
    const char* name;
    std::function<void(CommandsUnderTest&)> breakIt;
    std::function<void(CommandsUnderTest&)> repair;
    int error;         // errno on Linux
    int windowsError;  // the system's error code on Windows
  };
  const Case cases[] = {
      {"read-only file",
       [](CommandsUnderTest& t) {
         WriteBytes(t.ResultsFile(), "keep me");
         fs::permissions(test::NativePath(t.ResultsFile()),
                         perms::owner_read | perms::group_read | perms::others_read);
       },
       [](CommandsUnderTest& t) {
         fs::permissions(test::NativePath(t.ResultsFile()), perms::owner_write | perms::owner_read |
                                                                perms::group_read |
                                                                perms::others_read);
       },
       EACCES, 5 /* ERROR_ACCESS_DENIED */},
      {"directory in the way",
       [](CommandsUnderTest& t) { fs::create_directory(test::NativePath(t.ResultsFile())); },
       [](CommandsUnderTest& t) { fs::remove(test::NativePath(t.ResultsFile())); }, EISDIR,
       5 /* ERROR_ACCESS_DENIED */},
      {"program directory gone",
       [](CommandsUnderTest& t) { fs::remove_all(test::NativePath(t.programDir)); },
       [](CommandsUnderTest& t) { fs::create_directory(test::NativePath(t.programDir)); }, ENOENT,
       3 /* ERROR_PATH_NOT_FOUND */},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandsUnderTest t;
    NoPages pages;
    MainWindowCommands commands(t.settings, pages, t.ui);
    t.ui.box = "new";
    c.breakIt(t);
    // What breaks it came after the start: the user says to replace it.
    t.ui.overwriteAnswers = {true, true};
    const bool hadFile = fs::is_regular_file(test::NativePath(t.ResultsFile()));

    commands.OnSaveClicked();
#ifdef _WIN32
    const std::string reason = platform::SystemReason({c.windowsError, std::system_category()});
#else
    const std::string reason = std::strerror(c.error);
#endif
    EXPECT_EQ(t.ui.messages, std::vector<Text>{SaveFailed(t.ResultsFile(), reason)});
    if (hadFile) {
      EXPECT_EQ(ReadBytes(t.ResultsFile()), "keep me");
    }

    // Once the cause is gone, saving works, and only that save opens the file manager.
    c.repair(t);
    commands.OnSaveClicked();
    ASSERT_EQ(t.ui.messages.size(), 2u);
    EXPECT_EQ(t.ui.messages[1], Saved(t.ResultsFile()));
    EXPECT_EQ(ReadBytes(t.ResultsFile()), "new");
    EXPECT_EQ(t.fileManager.Starts(1), std::vector<std::string>{"[" + t.programDir + "]"});
  }
}

// A forum on a loopback server: each start value has its page of authors, in UTF-8.
class Forum {
 public:
  explicit Forum(std::map<std::string, std::vector<std::string>> authorsByStart) {
    // The map is captured by value, since the handler runs long after the constructor's argument
    // is gone. A start value that is not in the map still gets a page, just one without authors.
    server_.Handle("/f", [authorsByStart](const httplib::Request& req, httplib::Response& res) {
      std::string page = "<html><body>\n";
      const auto it = authorsByStart.find(req.get_param_value("pn"));
      if (it != authorsByStart.end()) {
        for (const auto& name : it->second) {
          page += "<span class=\"tb_icon_author\" title=\"主题作者: " + name + "\">\n";
        }
      }
      res.set_content(page + "</body></html>\n", "text/html; charset=utf-8");
    });
  }

  bool ok() const { return server_.ok(); }
  std::string Host() const { return "127.0.0.1:" + std::to_string(server_.port()); }
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const auto& r : server_.Requests()) targets.push_back(r.target);
    return targets;
  }

 private:
  TestServer server_;
};

TEST(MainWindowCommands, ExtractFetchesEveryPageAndAppendsItsNewAuthorsToTheBox) {
  // The repeats are deliberate: A is already in the box and 甲 stands on two pages. Page by page
  // the box gains 甲, then B, then 😀.
  Forum forum({{"0", {"A", "甲"}}, {"50", {"甲", "B"}}, {"100", {"😀"}}});
  ASSERT_TRUE(forum.ok());
  CommandsUnderTest t;
  t.settings.forumHost = forum.Host();
  HttpClientTransport pages(t.settings.timeouts);
  MainWindowCommands commands(t.settings, pages, t.ui);
  t.ui.box = " @A";
  t.ui.forumName = G("音乐");
  // The answers follow the prompts: the number of pages, then the start value. That value goes
  // into pn as it is and grows by 50 per page, so 3 pages from 0 ask for 0, 50 and 100.
  t.ui.answers = {3, 0};
  commands.OnExtractClicked();

  EXPECT_EQ(t.ui.prompts, (std::vector<Text>{G("请输入你要提取的页数"), G("从第几页数起：")}));
  EXPECT_EQ(forum.Targets(), (std::vector<std::string>{"/f?kw=%E9%9F%B3%E4%B9%90&pn=0",
                                                       "/f?kw=%E9%9F%B3%E4%B9%90&pn=50",
                                                       "/f?kw=%E9%9F%B3%E4%B9%90&pn=100"}));
  EXPECT_EQ(t.ui.box, G(" @A @甲 @B @😀"));
  EXPECT_EQ(t.ui.progress, (std::vector<Text>{"1/3", "2/3", "3/3"}));
  EXPECT_TRUE(t.ui.messages.empty());
  // Unedited, the box is read once for the whole run and kept indexed from there.
  EXPECT_EQ(t.ui.resultsReads, 1);
}

TEST(MainWindowCommands, ExtractReadsTheBoxAnewOnlyAfterTheUserChangedIt) {
  struct Case {
    const char* name;
    Text edited;  // what the user leaves in the box after page 1
    Text box;
  };
  // Page 2 brings A and C. In the first case the user has wiped out @A, so it counts as new again
  // and "x" becomes "x @A @C". In the second @C was typed by hand, so neither name is added.
  const Case cases[] = {
      {"mention removed comes back", "x", "x @A @C"},
      {"mention typed is not added", " @A @B @C", " @A @B @C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forum forum({{"0", {"A", "B"}}, {"50", {"A", "C"}}});
    ASSERT_TRUE(forum.ok());
    CommandsUnderTest t;
    t.settings.forumHost = forum.Host();
    HttpClientTransport pages(t.settings.timeouts);
    MainWindowCommands commands(t.settings, pages, t.ui);
    t.ui.answers = {2, 0};
    t.ui.onPendingInput = [&] {
      // The hook can run several times. The edit changes the box, so this condition holds once at
      // most and the text is not replaced again.
      if (t.ui.progress.size() != 1 || t.ui.box != " @A @B") return;
      t.ui.Edit(c.edited);
    };
    commands.OnExtractClicked();
    EXPECT_EQ(t.ui.box, c.box);
  }
}

TEST(MainWindowCommands, ExtractStartedBetweenThePagesOfAnotherSharesItsBox) {
  // N is on a page of each run, and B is in the box before the inner run meets it. A run that kept
  // its own list of names would add one of them twice.
  Forum forum({{"0", {"A", "B"}}, {"50", {"N", "C"}}, {"500", {"N", "B"}}});
  ASSERT_TRUE(forum.ok());
  CommandsUnderTest t;
  t.settings.forumHost = forum.Host();
  HttpClientTransport pages(t.settings.timeouts);
  MainWindowCommands commands(t.settings, pages, t.ui);
  t.ui.forumName = "abc";
  // Both runs draw from this one list: the outer takes 2 pages from 0, the inner 1 page from 500.
  t.ui.answers = {2, 0, 1, 500};
  // The user clicks 提取 once page 1 is in.
  bool clicked = false;
  t.ui.onPendingInput = [&] {
    if (clicked || t.ui.progress.size() != 1) return;
    // Set before the nested click, because the inner run can call this same hook while progress
    // still holds one entry, which would start yet another run.
    clicked = true;
    commands.OnExtractClicked();
  };
  commands.OnExtractClicked();

  EXPECT_EQ(forum.Targets(),
            (std::vector<std::string>{"/f?kw=abc&pn=0", "/f?kw=abc&pn=500", "/f?kw=abc&pn=50"}));
  // The outer run adds A and B, the inner one adds N and skips B, then the outer one skips N and
  // adds C. Below, each run counts its own pages, so "1/1" stands between "1/2" and "2/2".
  EXPECT_EQ(t.ui.box, " @A @B @N @C");
  EXPECT_EQ(t.ui.progress, (std::vector<Text>{"1/2", "1/1", "2/2"}));
}

// Five pages, one name each (N1 ... N5), each request waiting three rounds.
test::CannedPages SlowPages() {
  test::CannedPages pages;
  pages.waitsPerRequest = 3;
  for (int i = 0; i < 5; ++i) {
    platform::HttpResponse page;
    page.status = 200;
    page.body = "<a title=\"主题作者: N" + std::to_string(i + 1) + "\">";
    page.charset = "utf-8";
    pages.bodies[i] = page;
  }
  return pages;
}

TEST(MainWindowCommands, ClosingTheWindowEndsTheHarvestAtOnce) {
  struct Case {
    const char* when;
    bool duringRequest;  // else between pages
    std::size_t requests;
    Text box;
  };
  const Case cases[] = {
      {"during the second request", true, 2, " @N1"},
      {"after the first page", false, 1, " @N1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    CommandsUnderTest t;
    test::CannedPages pages = SlowPages();
    MainWindowCommands commands(t.settings, pages, t.ui);
    t.ui.answers = {5, 0};
    // The closed flag goes up after OnWindowClosing has returned, so uses of the front end inside
    // that call are not held against it, while later ones are.
    auto close = [&] {
      commands.OnWindowClosing();
      t.ui.closed = true;
    };
    // Each request waits three rounds.
    int waits = 0;
    if (c.duringRequest) {
      t.ui.onWaiting = [&] {
        // Rounds 1 to 3 belong to the first request and 4 to 6 to the second, so the fifth falls
        // in the middle of the second. Its URL is already recorded, but its name N2 must not reach
        // the box.
        if (++waits == 5) close();
      };
    } else {
      t.ui.onPendingInput = [&] {
        // A progress entry means that the first page is in, so the close comes before the second
        // request is made.
        if (!t.ui.progress.empty()) close();
      };
    }
    commands.OnExtractClicked();
    EXPECT_EQ(pages.urls.size(), c.requests);
    EXPECT_TRUE(pages.posts.empty());
    EXPECT_EQ(t.ui.box, c.box);

    // A click that arrives after the close starts nothing.
    commands.OnExtractClicked();
    EXPECT_EQ(pages.urls.size(), c.requests);
    EXPECT_EQ(t.ui.usesAfterClose, 0) << "the front end was used after the close";
  }
}

TEST(MainWindowCommands, LinksOpenTheirAddress) {
  CommandsUnderTest t;
  NoPages pages;
  MainWindowCommands commands(t.settings, pages, t.ui);
  EXPECT_TRUE(commands.OnLinkClicked(Link::Contact));
  EXPECT_EQ(t.opener.Starts(1), std::vector<std::string>{"[" + t.settings.contactUrl + "]"});
  EXPECT_TRUE(commands.OnLinkClicked(Link::WebSite));
  // The recorder keeps earlier starts, so the second check lists the contact address again, in
  // click order.
  EXPECT_EQ(t.opener.Starts(2), (std::vector<std::string>{"[" + t.settings.contactUrl + "]",
                                                          "[" + t.settings.websiteUrl + "]"}));
}

#ifndef _WIN32
// Linux only: the fallback asks the desktop (xdg-mime and its desktop entries); on Windows
// the shell opens addresses itself.
TEST(MainWindowCommands, LinkFallsBackToTheWebPageHandlerWhenTheOpenerFails) {
  struct Case {
    const char* name;
    bool handlerRegistered;
    bool opened;
  };
  const Case cases[] = {{"handler registered", true, true}, {"no handler", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir desktop;
    fs::create_directories(desktop / "bin");
    fs::create_directories(desktop / "data/applications");
    // A stand-in for the desktop's query tool, found first on PATH.
    test::WriteScript(desktop / "bin/xdg-mime",
                      c.handlerRegistered
                          ? "[ \"$*\" = 'query default text/html' ] && echo browser.desktop"
                          : "exit 1");
    const Recorder browser(desktop / "browser");
    // The quoted program path has to be unquoted and %u replaced by the address. The expected
    // start ends with the address, so the --x behind %u is not passed on.
    WriteBytes(desktop / "data/applications/browser.desktop",
               "[Desktop Entry]\nName=Browser\nExec=\"" + browser.Command()[0] +
                   "\" --new-window %u --x\n");
    test::ScopedEnv path("PATH", (desktop / "bin").c_str());
    test::ScopedEnv data("XDG_DATA_HOME", (desktop / "data").c_str());

    CommandsUnderTest t;
    // Overwrites the recorder's own script: the opener can still be started but ends with status
    // 4, and that failure is what leads to the fallback.
    test::WriteScript(t.opener.Command()[0], "exit 4");
    NoPages pages;
    MainWindowCommands commands(t.settings, pages, t.ui);
    // The result tells whether the address was opened in the end, so a failed opener still gives
    // true when the handler takes over.
    EXPECT_EQ(commands.OnLinkClicked(Link::WebSite), c.opened);
    if (c.handlerRegistered) {
      EXPECT_EQ(browser.Starts(1),
                std::vector<std::string>{"[--new-window][" + t.settings.websiteUrl + "]"});
    }
  }
}
#endif

}  // namespace
}  // namespace velunar
