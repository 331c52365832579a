#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>

#include "platform/memory.h"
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

// Gives `buffer` room for `bytes`, in huge pages where the system grants them on request:
// filled in pages of 4 KB, a 10 MB file cost a page fault each, in a virtual machine four
// times as long as the rest of the read.
void ReserveInHugePages(ByteString& buffer, std::size_t bytes) {
  buffer.reserve(bytes);
  AdviseHugePages(buffer.data(), buffer.capacity());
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
  ReserveInHugePages(content, expected + 1);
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
  Fd fd(::open(target.c_str(), O_RDWR | O_CLOEXEC));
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

ReadResult ReadFileIfPresent(const std::string& path) {
  ReadResult result;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() >= 0 ? !ReadAll(fd.get(), result.bytes) : errno != ENOENT) {
    result.error = Errno(errno);
  }
  return result;
}

SaveResult SaveWholeFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return Failure(ENOENT);

  // A link is followed, so that the file it names is replaced and the link stays.
  std::string target = path;
  struct stat old {};
  bool exists = false;
  if (::lstat(path.c_str(), &old) == 0) {
    if (S_ISLNK(old.st_mode)) {
      char* resolved = ::realpath(path.c_str(), nullptr);
      if (resolved == nullptr) return Failure(errno);
      target = resolved;
      std::free(resolved);
      if (::stat(target.c_str(), &old) != 0) return Failure(errno);
    }
    exists = true;
  } else if (errno != ENOENT) {
    return Failure(errno);
  }
  if (exists) {
    if (S_ISDIR(old.st_mode)) return Failure(EISDIR);
    if (!S_ISREG(old.st_mode)) return Failure(EINVAL);
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Failure(EACCES);
    if (::access(target.c_str(), W_OK) != 0) return Failure(errno);
  }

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
