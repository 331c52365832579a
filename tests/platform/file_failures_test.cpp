// What reading and saving a file cannot do, on both systems: one table, each case with the
// code and the words of each system.

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "platform/error_text.h"
#include "platform/file_lock.h"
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
#ifndef _WIN32
      // Links need a privilege on Windows.
      {"dangling link",
       [](const TempDir& d) { fs::create_symlink(d / "gone", d / "tieba.txt"); },
       "tieba.txt",
       {ENOENT, 0}},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    const std::set<std::string> before = dir.Entries();
    const std::string path = c.path.empty() ? "" : dir / c.path;
    // The check before a save finds what the save finds, and changes nothing.
    EXPECT_EQ(CheckSavable(path), c.failure.Code());
    EXPECT_EQ(dir.Entries(), before);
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

TEST(FileFailures, TheCheckBeforeASaveLetsThroughWhatTheSaveWrites) {
  TempDir dir;
  EXPECT_FALSE(CheckSavable(dir / "tieba.txt"));
  WriteBytes(dir / "tieba.txt", "old");
  EXPECT_FALSE(CheckSavable(dir / "tieba.txt"));
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"tieba.txt"});
  EXPECT_EQ(ReadBytes(dir / "tieba.txt"), "old");
}

TEST(MoveAside, TakesTheFirstFreeNameAndReplacesNothing) {
  TempDir dir;
  WriteBytes(dir / "tieba.old.txt", "kept before");
  WriteBytes(dir / "tieba.txt", "first");
  std::string movedTo;
  ASSERT_FALSE(MoveAside(dir / "tieba.txt", movedTo));
  EXPECT_EQ(movedTo, dir / "tieba.old-2.txt");
  WriteBytes(dir / "tieba.txt", "second");
  ASSERT_FALSE(MoveAside(dir / "tieba.txt", movedTo));
  EXPECT_EQ(movedTo, dir / "tieba.old-3.txt");
  EXPECT_EQ(dir.Entries(),
            (std::set<std::string>{"tieba.old.txt", "tieba.old-2.txt", "tieba.old-3.txt"}));
  EXPECT_EQ(ReadBytes(dir / "tieba.old.txt"), "kept before");
  EXPECT_EQ(ReadBytes(dir / "tieba.old-2.txt"), "first");
  EXPECT_EQ(ReadBytes(dir / "tieba.old-3.txt"), "second");
  // A name without an extension gets the mark at its end; a missing file is an error.
  WriteBytes(dir / "results", "x");
  ASSERT_FALSE(MoveAside(dir / "results", movedTo));
  EXPECT_EQ(movedTo, dir / "results.old");
  EXPECT_TRUE(MoveAside(dir / "gone.txt", movedTo));
  EXPECT_EQ(movedTo, "");
}

// Takes the lock on `path` on a thread of its own; `held` turns true once it has it.
struct LockTaker {
  FileLock lock;
  std::atomic<bool> held{false};
  std::thread thread;
  explicit LockTaker(const std::string& path)
      : thread([this, path] {
          EXPECT_FALSE(lock.Take(path, false));
          held = true;
        }) {}
  ~LockTaker() { thread.join(); }
};

TEST(FileLock, OneHolderAtATimeEvenWhenASaveReplacesTheFile) {
  TempDir dir;
  const std::string path = dir / "tieba.txt";
  FileLock missing;
  EXPECT_FALSE(missing.Take(path, false));
  EXPECT_FALSE(missing.Held());
  FileLock first;
  ASSERT_FALSE(first.Take(path, true));
  EXPECT_TRUE(first.Held() && first.Created());
  EXPECT_EQ(ReadBytes(path), "");

  auto second = std::make_unique<LockTaker>(path);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(second->held);
  // The save replaces the file the first holder locked; the second must end up on the new one.
  ASSERT_TRUE(SaveWholeFile(path, "saved").ok());
  first.Release();
  second->thread.join();
  second->thread = std::thread([] {});
  EXPECT_TRUE(second->held);
  EXPECT_FALSE(second->lock.Created());

  LockTaker third(path);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(third.held) << "the second holder holds the replaced file, not the one named";
  second->lock.Release();
  third.thread.join();
  third.thread = std::thread([] {});
  EXPECT_TRUE(third.held);
  EXPECT_EQ(ReadBytes(path), "saved");
}

}  // namespace
}  // namespace velunar::platform
