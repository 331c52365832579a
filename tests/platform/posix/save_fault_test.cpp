// Saving when the system gets in the way: a full disk, and a process killed mid-save.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/error_text.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace velunar::platform {
namespace {

using velunar::test::ReadBytes;
using velunar::test::TempDir;
using velunar::test::WriteBytes;

// A 64 KiB tmpfs mounted over a temporary directory, for as long as the object lives.
// Mounting needs root (or CAP_SYS_ADMIN); mounted() says whether it worked.
class SmallDisk {
 public:
  SmallDisk() {
    mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                       "size=64k,mode=0755") == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string error_;
};

TEST(SaveUnderFaults, AFullDiskKeepsTheOldFileWholeAndLeavesNoTemporaryFile) {
  // A file with a second link is written in place: the disk fills half-way through the
  // new content, and the old content is put back.
  struct Case {
    const char* name;
    bool secondLink;
  };
  const Case cases[] = {{"replaced by a rename", false}, {"written in place", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.error();
    const std::string path = disk.dir() / "tieba.txt";
    const std::string link = disk.dir() / "link.txt";
    const std::string old(20'000, 'o');
    WriteBytes(path, old);
    ASSERT_EQ(ReadBytes(path), old);
    if (c.secondLink) {
      ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    }
    const std::set<std::string> entries = disk.dir().Entries();

    // More than the 64 KiB disk holds.
    const SaveResult result = SaveWholeFile(path, std::string(70'000, 'n'));
    EXPECT_EQ(result.error, std::error_code(ENOSPC, std::generic_category()));
    EXPECT_EQ(SystemReason(result.error), std::strerror(ENOSPC));
    EXPECT_EQ(ReadBytes(path), old);
    if (c.secondLink) {
      EXPECT_EQ(ReadBytes(link), old);
    }
    EXPECT_EQ(disk.dir().Entries(), entries);

    // The failed attempt gave its space back: a save that fits beside the old file works.
    const std::string fits(30'000, 'f');
    EXPECT_TRUE(SaveWholeFile(path, fits).ok());
    EXPECT_EQ(ReadBytes(path), fits);
    if (c.secondLink) {
      EXPECT_EQ(ReadBytes(link), fits);
    }
    EXPECT_EQ(disk.dir().Entries(), entries);
  }
}

// A child that saves `a` once, says so through `ready`, then saves `b`, `a`, `b` ... until
// it is killed (or after 100000 saves).
[[noreturn]] void SaveForever(const std::string& path, const std::string& a, const std::string& b,
                              int ready) {
  if (!SaveWholeFile(path, a).ok()) ::_exit(1);
  const char one = 1;
  if (::write(ready, &one, 1) != 1) ::_exit(1);
  for (int i = 0; i < 100'000; ++i) {
    if (!SaveWholeFile(path, i % 2 == 0 ? b : a).ok()) ::_exit(1);
  }
  ::_exit(0);
}

// A killed process cannot remove its temporary file; that one is hidden and left behind.
// What matters is the target: at every moment it holds one save or the other, whole.
TEST(SaveUnderFaults, KilledMidSaveTheFileIsAlwaysOneWholeSave) {
  TempDir dir;
  const std::string path = dir / "tieba.txt";
  std::string a(200'000, 'a');
  std::string b(300'000, 'b');
  // Marks at both ends, so that a mix of the two or a cut shows in the bytes.
  a.replace(0, 5, "A-beg");
  a.replace(a.size() - 5, 5, "A-end");
  b.replace(0, 5, "B-beg");
  b.replace(b.size() - 5, 5, "B-end");
  WriteBytes(path, "initial");

  std::mt19937 random(4242);
  std::uniform_int_distribution<int> delayUs(0, 8'000);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      SaveForever(path, a, b, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // Waits (at most 10 s) for the first whole save, then kills at a random moment.
    pollfd ready{pipeFds[0], POLLIN, 0};
    const bool started = ::poll(&ready, 1, 10'000) == 1;
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(started);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const std::string now = ReadBytes(path);
    ASSERT_TRUE(now == a || now == b)
        << "size " << now.size() << ", starts " << now.substr(0, 5) << ", ends "
        << (now.size() >= 5 ? now.substr(now.size() - 5) : now);
  }
}

}  // namespace
}  // namespace velunar::platform
