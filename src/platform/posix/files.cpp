#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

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

std::string Reason(int error) {
  return std::strerror(error);
}

SaveResult Failure(int error) {
  return {false, Reason(error)};
}

std::string DirectoryPart(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a new, uniquely named file beside `target` for writing. The name starts with a
// dot so that a file manager does not show it while it exists.
int CreateTemporaryBeside(const std::string& target, std::string& tempPath) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::string prefix = DirectoryPart(target) + "/." + BaseName(target) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = prefix + std::to_string(random() % 1'000'000'000) + ".tmp";
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Fills the temporary file and closes it; on failure gives the system's reason.
SaveResult FillTemporary(Fd& fd, std::string_view bytes, const struct stat* old) {
  // The new file takes the old one's permissions and, where allowed, its owner.
  if (old != nullptr) {
    if (::fchmod(fd.get(), old->st_mode & 07777) != 0) return Failure(errno);
    // Only the superuser may give a file away; otherwise the saver keeps it.
    [[maybe_unused]] const int owned = ::fchown(fd.get(), old->st_uid, old->st_gid);
  }
  if (!WriteAll(fd.get(), bytes)) return Failure(errno);
  if (::fsync(fd.get()) != 0) return Failure(errno);
  if (!fd.Close()) return Failure(errno);
  return {true, {}};
}

void SyncDirectory(const std::string& path) {
  Fd dir(::open(DirectoryPart(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

ByteString ReadWholeFile(const std::string& path) {
  ByteString content;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return content;
  // Reads straight into the result, sized from the file's length; the byte beyond it
  // shows a file that grew, and files without a length grow it as they go.
  constexpr std::size_t kMinRoom = 65536;
  std::size_t expected = 0;
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    expected = static_cast<std::size_t>(st.st_size);
  }
  content.resize(expected > 0 ? expected + 1 : kMinRoom);
  std::size_t used = 0;
  for (;;) {
    if (used == content.size()) content.resize(used + std::max(used / 2, kMinRoom));
    const ssize_t n = ::read(fd.get(), content.data() + used, content.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += static_cast<std::size_t>(n);
  }
  content.resize(used);
  return content;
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

  std::string tempPath;
  Fd fd(CreateTemporaryBeside(target, tempPath));
  if (fd.get() < 0) return Failure(errno);
  SaveResult result = FillTemporary(fd, bytes, exists ? &old : nullptr);
  if (result.ok && ::rename(tempPath.c_str(), target.c_str()) != 0) result = Failure(errno);
  if (!result.ok) {
    ::unlink(tempPath.c_str());
    return result;
  }
  SyncDirectory(target);
  return result;
}

SaveResult MakeDirectories(const std::string& path) {
  if (path.empty() || path.front() != '/') return Failure(EINVAL);
  // Each prefix that ends before a slash, then the whole path; repeated slashes make
  // empty steps that are skipped.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (!part.ends_with('/') && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return Failure(errno);
    }
    if (end == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Failure(errno);
  if (!S_ISDIR(st.st_mode)) return Failure(ENOTDIR);
  return {true, {}};
}

}  // namespace velunar::platform
