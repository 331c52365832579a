#include "platform/files.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "platform/error_text.h"
#include "support/temp_dir.h"

namespace velunar::platform {
namespace {

using velunar::test::ReadBytes;
using velunar::test::TempDir;
using velunar::test::WriteBytes;
namespace fs = std::filesystem;

// Equality of std::error_code needs the same category as well as the same number, so expected
// errors are built in the generic category. Errno(0) would differ from a default std::error_code,
// whose category is the system one; that is why the success cases compare with the default.
std::error_code Errno(int error) {
  return {error, std::generic_category()};
}

// Follows symbolic links, as stat does. The mask drops the file type and keeps the permission,
// set-id and sticky bits.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// ReadFileIfPresent tells what ReadWholeFile reads as nothing apart: a missing file from
// one that cannot be read.
TEST(ReadWholeFile, GivesEveryByteOrNothing) {
  TempDir dir;
  const std::string big(200'000, 'x');  // more than one read
  struct Case {
    const char* name;
    // Puts at the given path what the read is to meet; the "missing" case leaves the path empty.
    std::function<void(const std::string&)> make;
    ByteString expected;
    int error;  // 0: ReadFileIfPresent succeeds
  };
  const Case cases[] = {
      {"missing", [](const std::string&) {}, "", 0},
      {"empty", [](const std::string& p) { WriteBytes(p, ""); }, "", 0},
      {"zero byte kept",
       [](const std::string& p) {
         // The length is given because a string built from the literal alone would end at the zero
         // byte and hold just "A".
         WriteBytes(p, {"A\0B", 3});
       },
       {"A\0B", 3},
       0},
      {"large", [&](const std::string& p) { WriteBytes(p, big); }, big, 0},
      {"directory", [](const std::string& p) { fs::create_directory(p); }, "", EISDIR},
      {"below a file", [](const std::string& p) { WriteBytes(p, "x"); }, "", ENOTDIR},
  };
  // Numbers the paths, so that the cases share one directory without meeting each other's files.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir / std::to_string(n++);
    c.make(path);
    // Done after make, which wrote a plain file at the shorter path. Going on through that file as
    // if it were a folder is what brings ENOTDIR.
    if (c.error == ENOTDIR) path += "/tieba.txt";
    EXPECT_EQ(ReadWholeFile(path), c.expected);
    const ReadResult read = ReadFileIfPresent(path);
    // A missing file counts as a success with no bytes, while a directory gives the same empty
    // bytes with EISDIR.
    EXPECT_EQ(read.ok(), c.error == 0);
    EXPECT_EQ(read.bytes, c.expected);
    EXPECT_EQ(read.error, c.error == 0 ? std::error_code() : Errno(c.error));
    if (c.error != 0) {
      EXPECT_EQ(SystemReason(read.error), std::strerror(c.error));
    }
  }
}

// A FIFO without a writer would hold open() for ever, and a device may never end: what is
// not a regular file is refused at once.
TEST(ReadFileIfPresent, RefusesWhatIsNotARegularFileWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    const ReadResult read = ReadFileIfPresent(path);
    EXPECT_EQ(read.error, make_error_code(FileError::kNotARegularFile));
    EXPECT_EQ(SystemReason(read.error), "not a regular file (a pipe, a device or the like)");
    EXPECT_EQ(read.bytes, "");
    EXPECT_FALSE(read.missing);
    // Nor is it saved over.
    EXPECT_EQ(CheckSavable(path), make_error_code(FileError::kNotARegularFile));
  }
}

TEST(SaveWholeFile, WritesExactlyTheBytes) {
  struct Case {
    const char* name;
    const char* old;  // nullptr: no file yet
    ByteString bytes;
  };
  // The 16-byte old file shows that no tail outlives a 2-byte save, and "x\r\ny" that line ends
  // are not translated.
  const Case cases[] = {
      {"new file", nullptr, "x\r\ny"},
      {"new empty file", nullptr, ""},
      {"longer old file is replaced", "0123456789abcdef", "ab"},
      {"empty box empties the file", "old content", ""},
      {"zero bytes and high bytes", "", {"\0\xff\x81\x30", 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "tieba.txt";
    // An empty `old` still creates a file.
    if (c.old != nullptr) WriteBytes(path, c.old);
    const SaveResult result = SaveWholeFile(path, c.bytes);
    EXPECT_TRUE(result.ok()) << result.error.message();
    EXPECT_EQ(ReadBytes(path), c.bytes);
    // A temporary file left behind would show here as a second entry.
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"tieba.txt"});
  }
}

TEST(SaveWholeFile, NewFileFollowsUmaskAndOldFileKeepsItsMode) {
  TempDir dir;
  // A known mask makes the expected mode certain: 0666 without the bits of 022 is 0644.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(SaveWholeFile(dir / "new.txt", "n").ok());
  EXPECT_EQ(ModeOf(dir / "new.txt"), 0644u);
  WriteBytes(dir / "old.txt", "o");
  ::chmod((dir / "old.txt").c_str(), 0640);
  ASSERT_TRUE(SaveWholeFile(dir / "old.txt", "p").ok());
  // The mask alone would have given 0644, so 0640 shows that the mode came from the old file.
  EXPECT_EQ(ModeOf(dir / "old.txt"), 0640u);
  ::umask(mask);
}

TEST(SaveWholeFile, ReplacesTheFileALinkNamesAndKeepsTheLink) {
  TempDir dir;
  WriteBytes(dir / "real.txt", "old");
  fs::create_symlink(dir / "real.txt", dir / "tieba.txt");
  ASSERT_TRUE(SaveWholeFile(dir / "tieba.txt", "new").ok());
  // A rename onto the link's own name would turn the link into a plain file and leave real.txt
  // with the old text, so both are checked.
  EXPECT_TRUE(fs::is_symlink(dir / "tieba.txt"));
  EXPECT_EQ(ReadBytes(dir / "real.txt"), "new");
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"real.txt", "tieba.txt"}));
}

// The user and group nobody, whom a child process becomes to save as a user who is not root.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// SaveWholeFile run in a child process that has dropped root for nobody; nullopt when the
// child could not become nobody or report.
std::optional<SaveResult> SaveAsNobody(const std::string& path, std::string_view bytes) {
  // Carries the child's error number back as decimal text. The exit status is kept for telling
  // whether the child got that far: 0 for a sent report, 2 for a failed change of user, 3 for a
  // failed write.
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  // Giving up root with setuid is final for a process, and the test itself must stay root to
  // prepare the next cases; so a child does it.
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(fds[0]);
    // The user goes last, because changing groups needs the root rights that setuid gives up.
    // Emptying the group list keeps root's other groups from granting access. _exit skips the exit
    // handlers and buffered output copied from the parent.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(2);
    }
    const SaveResult result = SaveWholeFile(path, bytes);
    const std::string report = std::to_string(result.error.value());
    const bool sent =
        ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[256];
  // Ends at end of file, which comes once no write end is open; had the parent kept its own open,
  // this loop would wait forever.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A successful save reports "0", so an empty report always means that the child did not get
  // through.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty()) return std::nullopt;
  const int error = std::stoi(report);
  // Only the number crosses the pipe, so the category is put back here, with 0 becoming the
  // default code.
  return SaveResult(error == 0 ? std::error_code() : Errno(error));
}

// Saving as a user who is not root changes nothing about the file but its content: not
// its owner, group, mode or links, wherever it lies. A file without a write bit stays as
// it was.
TEST(SaveWholeFile, AsAUserWhoIsNotRootChangesNothingButTheContent) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up files and become nobody";
  // The folder's owner and mode decide whether nobody could put a new file beside the old one; the
  // file's owner, group and links decide what a rename would lose. For example, root's 0666 file
  // in a 0777 folder could be replaced by a rename, but the new file would then belong to nobody.
  struct Case {
    const char* name;
    uid_t dirOwner;
    mode_t dirMode;
    uid_t fileOwner;
    gid_t fileGroup;
    mode_t fileMode;
    bool secondLink;
    int error;  // 0: the save works
  };
  // clang-format off
  const Case cases[] = {
      {"ordinary directory",                     kNobody, 0755, kNobody, kNogroup, 0644, false, 0},
      {"writable file in a read-only directory", 0,       0755, kNobody, kNogroup, 0644, false, 0},
      {"file with a second hard link",           kNobody, 0755, kNobody, kNogroup, 0644, true,  0},
      {"another owner's file that all may write", 0,      0777, 0,       0,        0666, false, 0},
      {"group the saver is not in",              kNobody, 0755, kNobody, 0,        0664, false, 0},
      {"file mode 0444",                         kNobody, 0755, kNobody, kNogroup, 0444, false, EACCES},
      {"file mode 0444 in a read-only directory", 0,      0755, kNobody, kNogroup, 0444, false, EACCES},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir top;
    ::chmod(top.path().c_str(), 0755);  // nobody may pass through
    // A folder of its own, so that its owner and mode can vary while `top` stays passable.
    const std::string dir = top / "d";
    const std::string path = dir + "/tieba.txt";
    const std::string link = dir + "/link.txt";
    fs::create_directory(dir);
    WriteBytes(path, "old content");
    if (c.secondLink) fs::create_hard_link(path, link);
    ASSERT_EQ(::chown(path.c_str(), c.fileOwner, c.fileGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chown(dir.c_str(), c.dirOwner, c.dirOwner == 0 ? 0 : kNogroup), 0);
    ASSERT_EQ(::chmod(dir.c_str(), c.dirMode), 0);

    const std::optional<SaveResult> result = SaveAsNobody(path, "new content");
    ASSERT_TRUE(result.has_value()) << "the child could not become nobody";
    EXPECT_EQ(result->ok(), c.error == 0) << result->error.message();
    EXPECT_EQ(result->error, c.error == 0 ? std::error_code() : Errno(c.error));
    if (c.error != 0) {
      EXPECT_EQ(SystemReason(result->error), std::strerror(c.error));
    }
    // With mode 0444 in a folder that nobody owns, a rename could replace the file despite its
    // missing write bit. The case still expects EACCES and the old text.
    const char* bytes = c.error == 0 ? "new content" : "old content";
    EXPECT_EQ(ReadBytes(path), bytes);
    if (c.secondLink) {
      // Both names must show the same bytes; after a rename the second one would still hold the
      // old content.
      EXPECT_EQ(ReadBytes(link), bytes);
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.fileOwner);
    EXPECT_EQ(st.st_gid, c.fileGroup);
    EXPECT_EQ(st.st_mode & 07777, c.fileMode);
    EXPECT_EQ(st.st_nlink, c.secondLink ? 2u : 1u);
    const std::set<std::string> expected = c.secondLink
                                               ? std::set<std::string>{"link.txt", "tieba.txt"}
                                               : std::set<std::string>{"tieba.txt"};
    std::set<std::string> entries;
    // A leftover temporary file would lie in the subfolder, so that is the one listed.
    for (const auto& e : fs::directory_iterator(dir)) entries.insert(e.path().filename());
    EXPECT_EQ(entries, expected);
  }
}

// A write that breaks off half-way (here: the file-size limit) leaves the old file whole,
// whether the new content went to a temporary file or, for a file with a second link,
// into the file itself.

TEST(MakeDirectories, MakesEachMissingFolderPrivateAndLeavesExistingOnesAlone) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0751);
  // With nothing masked out, mode 0700 has to come from MakeDirectories itself.
  const mode_t mask = ::umask(0);
  const std::error_code made = MakeDirectories(dir / "a//b/c");
  ::umask(mask);
  // A std::error_code is true when it holds an error, so false means success here and below.
  ASSERT_FALSE(made) << made.message();
  for (const char* part : {"a", "a/b", "a/b/c"}) EXPECT_EQ(ModeOf(dir / part), 0700u) << part;
  EXPECT_EQ(ModeOf(dir.path()), 0751u);
  // Everything there already: nothing to do.
  EXPECT_FALSE(MakeDirectories(dir / "a/b/c/"));
  EXPECT_FALSE(MakeDirectories("/"));
}

TEST(MakeDirectories, FailsWhereAFolderCannotBe) {
  struct Case {
    const char* name;
    std::string path;  // relative to the directory, or as given when it has no "/" prefix
    int error;
  };
  const Case cases[] = {
      {"file in the way", "file", ENOTDIR},
      {"file above", "file/sub", ENOTDIR},
      {"relative path", "relative/dir", EINVAL},
      {"empty path", "", EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "file", "x");
    // Names that begin with "file" are placed below the temporary directory; "relative/dir" and
    // the empty path are passed as they stand, to be refused with EINVAL.
    const bool absolute = c.path.starts_with("file");
    const std::error_code result = MakeDirectories(absolute ? dir / c.path : c.path);
    EXPECT_EQ(result, Errno(c.error));
    EXPECT_EQ(SystemReason(result), std::strerror(c.error));
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"file"});
  }
  // The temporary directory would not show a folder made below the current directory, so that is
  // looked up separately.
  EXPECT_FALSE(fs::exists("relative"));
}

// A write that breaks off half-way (here: the file-size limit) must not touch the old file.
TEST(SaveWholeFile, BrokenWriteKeepsTheOldFileWhole) {
  struct Case {
    const char* name;
    bool secondLink;
  };
  // A second hard link selects the way of saving: a rename would part the two names, so the
  // content goes into the file itself.
  const Case cases[] = {{"replaced by a rename", false}, {"written in place", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "tieba.txt";
    WriteBytes(path, "old and whole");
    if (c.secondLink) fs::create_hard_link(path, dir / "link.txt");
    const std::set<std::string> entries = dir.Entries();
    struct sigaction ignore {};
    struct sigaction previous {};
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, so it must
    // be set before the limit is lowered.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit oldLimit{};
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    rlimit small = oldLimit;
    // Only the soft limit drops, so that it can be raised again without root. At 4096 bytes the
    // 100,000-byte save breaks off part-way, while the 13 old bytes still fit when they have to be
    // put back.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);

    const SaveResult result = SaveWholeFile(path, std::string(100'000, 'z'));

    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    // Checked after the limit is lifted, since test output written to a file would fall under it
    // too.
    EXPECT_EQ(result.error, Errno(EFBIG));
    EXPECT_EQ(SystemReason(result.error), std::strerror(EFBIG));
    EXPECT_EQ(ReadBytes(path), "old and whole");
    if (c.secondLink) {
      EXPECT_EQ(ReadBytes(dir / "link.txt"), "old and whole");
      EXPECT_EQ(fs::hard_link_count(path), 2u);
    }
    EXPECT_EQ(dir.Entries(), entries);
  }
}

}  // namespace
}  // namespace velunar::platform
