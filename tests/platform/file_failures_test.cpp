// What reading and saving a file cannot do, on both systems: one table, each case with the
// code and the words of each system.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>

#include "platform/error_text.h"
#include "platform/files.h"
#include "support/temp_dir.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows/wide.h"
#endif

namespace velunar::platform {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

// The Windows error codes of the table, by their names in winerror.h, which only the
// Windows build has.
constexpr unsigned long kErrorPathNotFound = 3;
constexpr unsigned long kErrorAccessDenied = 5;
#ifdef _WIN32
static_assert(kErrorPathNotFound == ERROR_PATH_NOT_FOUND &&
              kErrorAccessDenied == ERROR_ACCESS_DENIED);
#endif

// One failure as each system reports it: an errno value, a Windows error code; none when
// both are 0.
struct Failure {
  int posix = 0;
  unsigned long windows = 0;

  bool None() const { return posix == 0 && windows == 0; }

  std::error_code Code() const {
#ifdef _WIN32
    return {static_cast<int>(windows), std::system_category()};
#else
    return {posix, std::generic_category()};
#endif
  }
  // strerror's words on Linux, FormatMessageW's on Windows.
  std::string Words() const {
#ifdef _WIN32
    return windows::SystemMessage(windows);
#else
    return std::strerror(posix);
#endif
  }
};

// A file or folder the case makes, the path it then reads or saves, and how that fails.
struct Case {
  const char* name;
  std::function<void(const TempDir&)> make;
  std::string path;  // relative to the directory; empty: the empty path
  Failure failure;
};

void MakeReadOnly(const std::string& path) {
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// A missing file reads as empty, no error; one that is there and cannot be read says why.
TEST(FileFailures, ReadingWhatIsNoFileGivesNothingAndSaysWhy) {
  const Case cases[] = {
      {"missing file", [](const TempDir&) {}, "tieba.txt", {}},
      {"missing folder", [](const TempDir&) {}, "gone/tieba.txt", {}},
      {"directory",
       [](const TempDir& d) { fs::create_directory(d / "tieba.txt"); },
       "tieba.txt",
       {EISDIR, kErrorAccessDenied}},
      {"empty path", [](const TempDir&) {}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    const ReadResult read = ReadFileIfPresent(c.path.empty() ? "" : dir / c.path);
    EXPECT_EQ(read.bytes, "");
    EXPECT_EQ(read.ok(), c.failure.None());
    if (c.failure.None()) {
      EXPECT_FALSE(read.error) << read.error.message();
    } else {
      EXPECT_EQ(read.error, c.failure.Code());
      EXPECT_EQ(SystemReason(read.error), c.failure.Words());
    }
  }
  // A file that reads whole gives no error, the empty file too.
  TempDir dir;
  for (const std::string content : {"x\r\ny", ""}) {
    WriteBytes(dir / "tieba.txt", content);
    const ReadResult read = ReadFileIfPresent(dir / "tieba.txt");
    EXPECT_EQ(read.bytes, content);
    EXPECT_TRUE(read.ok()) << read.error.message();
  }
}

TEST(FileFailures, SavingRefusesWhatCannotBeWrittenAndLeavesItAsItWas) {
  const Case cases[] = {
      {"read-only file",
       [](const TempDir& d) {
         WriteBytes(d / "tieba.txt", "keep me");
         MakeReadOnly(d / "tieba.txt");
       },
       "tieba.txt",
       {EACCES, kErrorAccessDenied}},
      {"directory in the way",
       [](const TempDir& d) { fs::create_directory(d / "tieba.txt"); },
       "tieba.txt",
       {EISDIR, kErrorAccessDenied}},
      {"directory gone", [](const TempDir&) {}, "gone/tieba.txt", {ENOENT, kErrorPathNotFound}},
      {"empty path", [](const TempDir&) {}, "", {ENOENT, kErrorPathNotFound}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    const std::set<std::string> before = dir.Entries();
    const std::string path = c.path.empty() ? "" : dir / c.path;
    const SaveResult result = SaveWholeFile(path, "new content");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, c.failure.Code());
    EXPECT_EQ(SystemReason(result.error), c.failure.Words());
    EXPECT_EQ(dir.Entries(), before);
    if (fs::is_regular_file(dir / "tieba.txt")) {
      EXPECT_EQ(ReadBytes(dir / "tieba.txt"), "keep me");
      fs::permissions(dir / "tieba.txt", fs::perms::owner_all);
    }
  }
}

}  // namespace
}  // namespace velunar::platform
