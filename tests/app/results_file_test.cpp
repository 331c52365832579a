#include "app/results_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "app/program_text.h"
#include "base/charset.h"
#include "platform/error_text.h"
#include "support/temp_dir.h"

namespace velunar {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

// A path written with "/" as this system joins it.
std::string Native(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

TEST(ResultsDirFor, IsTheProgramFolderOrAFolderInTheUserData) {
  struct Case {
    ResultsLocation location;
    std::string programDir;
    std::string userDataDir;
    std::string expected;
  };
  const Case cases[] = {
      {ResultsLocation::kBesideProgram, "/opt/velunar", "/home/u/.local/share", "/opt/velunar"},
      {ResultsLocation::kBesideProgram, "/", "", "/"},
      {ResultsLocation::kUserData, "/usr/bin", Native("/home/u/.local/share"),
       Native("/home/u/.local/share/velunar")},
      {ResultsLocation::kUserData, "/usr/bin", Native("/"), Native("/velunar")},
      {ResultsLocation::kUserData, "/usr/bin", "", ""},  // no home: no folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(ResultsDirFor(c.location, c.programDir, c.userDataDir), c.expected);
  }
  Settings s;
  s.resultsDir = Native("/");
  EXPECT_EQ(s.ResultsFilePath(), Native("/tieba.txt"));
  s.resultsDir = Native("/home/u/.local/share/velunar");
  EXPECT_EQ(s.ResultsFilePath(), Native("/home/u/.local/share/velunar/tieba.txt"));
  s.resultsDir.clear();
  EXPECT_EQ(s.ResultsFilePath(), "");
}

TEST(SaveResultsFile, MakesOnlyTheUserDataFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "the reasons are strerror texts; the Windows exe keeps its file beside itself";
#endif
  struct Case {
    const char* name;
    ResultsLocation location;
    const char* dir;    // relative to a fresh directory; nullptr: no folder known
    std::string error;  // empty: saved
  };
  const Case cases[] = {
      {"user data, folders missing", ResultsLocation::kUserData, "share/velunar", ""},
      {"user data, folder there", ResultsLocation::kUserData, ".", ""},
      {"user data, file in the way", ResultsLocation::kUserData, "file/velunar",
       std::strerror(ENOTDIR)},
      {"user data, no home", ResultsLocation::kUserData, nullptr,
       "no folder for the user's data: the home folder is not known"},
      {"program folder gone", ResultsLocation::kBesideProgram, "gone", std::strerror(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    test::WriteBytes(root / "file", "x");
    Settings settings;
    settings.resultsLocation = c.location;
    if (c.dir != nullptr) settings.resultsDir = root / c.dir;

    const platform::SaveResult result = SaveResultsFile(settings, "\xBC\xD7");
    EXPECT_EQ(result.ok(), c.error.empty());
    EXPECT_EQ(result.error ? platform::SystemReason(result.error) : "", c.error);
    if (result.ok()) {
      EXPECT_EQ(ReadBytes(settings.ResultsFilePath()), "\xBC\xD7");
    } else if (c.dir != nullptr) {
      EXPECT_FALSE(fs::exists(settings.resultsDir));
    }
  }
}

// UTF-8 as program text.
Text G(const std::string& utf8) {
  return Utf8ToProgram(utf8);
}

// The results file in every state it can be found in, on both systems: what is shown, and
// whether that is all of it.
TEST(ReadResultsText, TellsWholeMissingUnreadableAndPartApart) {
  using State = ResultsText::State;
  using namespace std::string_literals;
  const std::string kReplacement = "\x84\x31\xA4\x37";  // U+FFFD
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    State state;
    Text text;
    Text reason;  // empty: any reason the system gives, when the state needs one
  };
  const auto file = [](std::string bytes) {
    return [bytes](const std::string& path) { WriteBytes(path, bytes); };
  };
  const Case cases[] = {
      {"missing", [](const std::string&) {}, State::kMissing, "", ""},
      {"empty", file(""), State::kWhole, "", ""},
      {"GBK text", file("\xC4\xE3\xBA\xC3 @x\r\n"), State::kWhole, "\xC4\xE3\xBA\xC3 @x\r\n", ""},
      {"zero byte", file(std::string("A\0B", 3)), State::kPartial, "A",
       G("第2个字节是零字节，从那里起的内容显示不了")},
      {"UTF-8 mark", file("\xEF\xBB\xBF" + std::string("你好 @😀")), State::kWhole, G("你好 @😀"),
       ""},
      {"UTF-8 mark, no UTF-8 after it",
       file("\xEF\xBB\xBF"
            "a\xFF"),
       State::kPartial, "a" + kReplacement, G("不是有效的 UTF-8 文本")},
      {"UTF-8 mark, zero byte", file(std::string("\xEF\xBB\xBF\xE4\xBD\xA0\0x", 8)),
       State::kPartial, G("你"), G("第7个字节是零字节，从那里起的内容显示不了")},
      {"UTF-16LE mark", file("\xFF\xFE\x60\x4F\x7D\x59\x0D\x00\x0A\x00"s), State::kWhole,
       G("你好\r\n"), ""},
      {"UTF-16BE mark", file("\xFE\xFF\x4F\x60\x59\x7D\xD8\x3D\xDE\x00"s), State::kWhole,
       G("你好😀"), ""},
      {"UTF-16 zero character",
       file(std::string("\xFF\xFE"
                        "A\0\0\0B\0",
                        8)),
       State::kPartial, "A", G("第5个字节起是零字符，从那里起的内容显示不了")},
      {"UTF-16 odd length",
       file("\xFF\xFE"
            "A\0B"s),
       State::kPartial, "A", G("不是有效的 UTF-16 文本")},
      {"UTF-16 lone surrogate",
       file("\xFF\xFE"
            "\x00\xD8"
            "A\0"s),
       State::kPartial, "?A", G("不是有效的 UTF-16 文本")},
      {"directory", [](const std::string& path) { fs::create_directory(test::NativePath(path)); },
       State::kUnreadable, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "tieba.txt";
    c.make(path);
    const ResultsText read = ReadResultsText(path);
    EXPECT_EQ(read.state, c.state);
    EXPECT_EQ(read.text, c.text);
    EXPECT_EQ(read.Whole(), c.state == State::kWhole || c.state == State::kMissing);
    if (!c.reason.empty() || read.Whole()) {
      EXPECT_EQ(read.reason, c.reason);
    } else {
      EXPECT_NE(read.reason, "");
    }
    EXPECT_EQ(read.stamp.present, c.state != State::kMissing);
  }
}

// What another program holds so that it cannot be read: on Linux a FIFO (whose open would
// wait for a writer), on Windows a file opened without sharing.
TEST(ReadResultsText, AFileHeldElsewhereIsUnreadableAtOnce) {
  TempDir dir;
  const std::string path = dir / "tieba.txt";
#ifdef _WIN32
  const HANDLE held = CreateFileW(test::NativePath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::string reason =
      platform::SystemReason({ERROR_SHARING_VIOLATION, std::system_category()});
#else
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const std::string reason = "not a regular file (a pipe, a device or the like)";
#endif
  const ResultsText read = ReadResultsText(path);
  EXPECT_EQ(read.state, ResultsText::State::kUnreadable);
  EXPECT_EQ(read.reason, reason);
  EXPECT_EQ(ReadFailedMessage(path, read), G("读取失败：") + SystemText(path) + "\n" + reason);
#ifdef _WIN32
  CloseHandle(held);
#endif
}

}  // namespace
}  // namespace velunar
