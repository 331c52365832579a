#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace velunar::platform {
namespace {

// How long a save waits for another run's save, which takes moments.
constexpr auto kLongestWait = std::chrono::seconds(30);
constexpr auto kRetryEvery = std::chrono::milliseconds(20);

std::error_code Errno(int error) {
  return {error, std::generic_category()};
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::error_code FileLock::Take(const std::string& path, bool create) {
  Release();
  const auto giveUp = std::chrono::steady_clock::now() + kLongestWait;
  for (;;) {
    // Never made when it is there: O_EXCL tells whether this call made it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    bool made = false;
    if (fd < 0 && errno == ENOENT && create) {
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      made = fd >= 0;
      if (fd < 0 && errno == EEXIST) continue;
    }
    if (fd < 0) return errno == ENOENT && !create ? std::error_code() : Errno(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error != EWOULDBLOCK) return Errno(error);
      if (std::chrono::steady_clock::now() >= giveUp) return Errno(error);
      std::this_thread::sleep_for(kRetryEvery);
      continue;
    }
    // The file may have been replaced while this waited: then the lock holds the old one.
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && SameFile(held, named)) {
      handle_ = fd;
      created_ = made;
      return {};
    }
    ::close(fd);
    if (std::chrono::steady_clock::now() >= giveUp) return Errno(EWOULDBLOCK);
  }
}

void FileLock::Release() {
  if (handle_ == kNone) return;
  // Closing the descriptor drops the lock.
  ::close(static_cast<int>(handle_));
  handle_ = kNone;
  created_ = false;
}

}  // namespace velunar::platform
