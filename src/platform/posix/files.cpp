#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/path.h"

namespace velunar::platform {
namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  // Closes now and reports whether the close worked.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::error_code Errno(int error) {
  return {error, std::generic_category()};
}

SaveResult Failure(int error) {
  return Errno(error);
}

FileStamp StampFrom(const struct stat& st) {
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Opens a new, uniquely named file beside `target` for writing. The name starts with a
// dot so that a file manager does not show it while it exists.
int CreateTemporaryBeside(const std::string& target, std::string& tempPath) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::string name(1, '.');
  name += path::BaseName(target);
  name += '.';
  const std::string prefix = path::Join(path::DirectoryOf(target), name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = prefix + std::to_string(random() % 1'000'000'000) + ".tmp";
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes `bytes` from `offset` on; false with errno set when a write fails.
bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

// Reads from the current offset to the end, straight into `content`, sized from the file's
// length; the byte beyond it shows a file that grew, and files without a length grow it as
// they go. False with errno set when a read fails; `content` then holds what came.
bool ReadAll(int fd, ByteString& content) {
  constexpr std::size_t kMinRoom = 65536;
  std::size_t expected = 0;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    expected = static_cast<std::size_t>(st.st_size);
  }
  content.resize(expected > 0 ? expected + 1 : kMinRoom);
  std::size_t used = 0;
  bool ok = true;
  for (;;) {
    if (used == content.size()) content.resize(used + std::max(used / 2, kMinRoom));
    const ssize_t n = ::read(fd, content.data() + used, content.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    used += static_cast<std::size_t>(n);
  }
  const int error = errno;
  content.resize(used);
  errno = error;
  return ok;
}

// Makes the file open on `fd` hold exactly `bytes` and reach the disk.
bool Overwrite(int fd, std::string_view bytes) {
  return WriteAllAt(fd, bytes, 0) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
         ::fsync(fd) == 0;
}

// Gives the new file on `fd` the old file's owner, group and mode; false when any of them
// cannot be kept (only the superuser may give a file away, and the system drops a
// set-group-ID bit for a group the saver is not in).
bool KeepOwnerAndMode(int fd, const struct stat& old) {
  // The owner first: changing it clears the set-user-ID and set-group-ID bits.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) return false;
  if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
  struct stat now {};
  return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
         (now.st_mode & 07777) == (old.st_mode & 07777);
}

// Fills the temporary file and closes it; on failure gives the system's reason.
SaveResult FillTemporary(Fd& fd, std::string_view bytes) {
  if (!WriteAllAt(fd.get(), bytes, 0)) return Failure(errno);
  if (::fsync(fd.get()) != 0) return Failure(errno);
  if (!fd.Close()) return Failure(errno);
  return {};
}

// Writes the file itself, so that it keeps its links, owner and mode. The old content is
// read first and put back when the write fails.
SaveResult WriteInPlace(const std::string& target, std::string_view bytes) {
  Fd fd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return Failure(errno);
  ByteString old;
  if (!ReadAll(fd.get(), old)) return Failure(errno);
  if (Overwrite(fd.get(), bytes)) {
    if (!fd.Close()) return Failure(errno);
    return {};
  }
  SaveResult failed = Failure(errno);
  if (!Overwrite(fd.get(), old)) failed.putBackError = Errno(errno);
  return failed;
}

void SyncDirectory(const std::string& path) {
  const std::string folder = path::DirectoryOf(path);
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

FileStamp StampOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  return StampFrom(st);
}

ReadResult ReadFileIfPresent(const std::string& path) {
  ReadResult result;
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  Fd fd(path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    if (path.empty() || errno == ENOENT) {
      result.missing = true;
    } else {
      result.error = Errno(errno);
      result.stamp = StampOf(path);
    }
    return result;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    result.error = Errno(errno);
    return result;
  }
  result.stamp = StampFrom(st);
  if (S_ISDIR(st.st_mode)) {
    result.error = Errno(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    result.error = FileError::kNotARegularFile;
  } else if (!ReadAll(fd.get(), result.bytes)) {
    result.error = Errno(errno);
  }
  return result;
}

namespace {

// The file a save writes: `path`, or the file a link there names, and what is there now.
struct SaveTarget {
  std::string path;
  bool exists = false;
  struct stat old {};
};

// Finds the file a save of `path` writes and refuses what no save may write.
std::error_code FindSaveTarget(const std::string& path, SaveTarget& target) {
  if (path.empty()) return Errno(ENOENT);
  // A link is followed, so that the file it names is replaced and the link stays.
  target.path = path;
  struct stat& old = target.old;
  if (::lstat(path.c_str(), &old) == 0) {
    if (S_ISLNK(old.st_mode)) {
      char* resolved = ::realpath(path.c_str(), nullptr);
      if (resolved == nullptr) return Errno(errno);
      target.path = resolved;
      std::free(resolved);
      if (::stat(target.path.c_str(), &old) != 0) return Errno(errno);
    }
    target.exists = true;
  } else if (errno != ENOENT) {
    return Errno(errno);
  }
  if (target.exists) {
    if (S_ISDIR(old.st_mode)) return Errno(EISDIR);
    if (!S_ISREG(old.st_mode)) return FileError::kNotARegularFile;
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Errno(EACCES);
    if (::access(target.path.c_str(), W_OK) != 0) return Errno(errno);
  }
  return {};
}

}  // namespace

std::error_code CheckSavable(const std::string& path) {
  SaveTarget target;
  if (const std::error_code refused = FindSaveTarget(path, target)) return refused;
  // An existing file that may be written is saved, in place when need be.
  if (target.exists) return {};
  std::string tempPath;
  Fd fd(CreateTemporaryBeside(target.path, tempPath));
  if (fd.get() < 0) return Errno(errno);
  fd.Close();
  ::unlink(tempPath.c_str());
  return {};
}

SaveResult SaveWholeFile(const std::string& path, std::string_view bytes) {
  SaveTarget found;
  if (const std::error_code refused = FindSaveTarget(path, found)) return refused;
  const std::string& target = found.path;
  const bool exists = found.exists;
  const struct stat& old = found.old;

  // A file with other links keeps them only when it is written in place.
  if (exists && old.st_nlink > 1) return WriteInPlace(target, bytes);
  std::string tempPath;
  Fd fd(CreateTemporaryBeside(target, tempPath));
  if (fd.get() < 0) {
    // A directory the saver may not write still lets a writable file be written.
    if (exists && (errno == EACCES || errno == EPERM)) return WriteInPlace(target, bytes);
    return Failure(errno);
  }
  if (exists && !KeepOwnerAndMode(fd.get(), old)) {
    fd.Close();
    ::unlink(tempPath.c_str());
    return WriteInPlace(target, bytes);
  }
  SaveResult result = FillTemporary(fd, bytes);
  if (result.ok() && ::rename(tempPath.c_str(), target.c_str()) != 0) result = Failure(errno);
  if (!result.ok()) {
    ::unlink(tempPath.c_str());
    return result;
  }
  SyncDirectory(target);
  return result;
}

std::error_code MoveAside(const std::string& path, std::string& movedTo) {
  movedTo.clear();
  // Only a file holds content to keep; a link there is moved as the link.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Errno(errno);
  if (S_ISDIR(st.st_mode)) return Errno(EISDIR);
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return FileError::kNotARegularFile;
  for (int n = 1; n < 1000; ++n) {
    movedTo = path::KeptAsideName(path, n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, movedTo.c_str(), RENAME_NOREPLACE) == 0) {
      SyncDirectory(path);
      return {};
    }
    if (errno != EEXIST) break;
  }
  const int error = errno;
  movedTo.clear();
  return Errno(error);
}

std::error_code MakeDirectories(const std::string& path) {
  if (path.empty() || path.front() != '/') return Errno(EINVAL);
  // Each prefix that ends before a slash, then the whole path; repeated slashes make
  // empty steps that are skipped.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (!part.ends_with('/') && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return Errno(errno);
    }
    if (end == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Errno(errno);
  if (!S_ISDIR(st.st_mode)) return Errno(ENOTDIR);
  return {};
}

}  // namespace velunar::platform
