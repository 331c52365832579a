#pragma once

#include <cstdint>
#include <string>
#include <system_error>

namespace velunar::platform {

// An exclusive lock on one file (flock on Linux, LockFileEx on Windows), held while the
// object lives: every velunar-cli run holds it while it reads the results file, and again
// while it reads, merges and saves it, so that two runs do not save over each other. Other
// programs are not kept out. A save that replaces the file leaves a waiting locker on the
// old one, so the lock is taken anew until the file it holds is the one the path names.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Locks the file at `path`, waiting while another holds it (an error after a while). A
  // missing file is made empty when `create`, else nothing is locked and nothing is wrong.
  std::error_code Take(const std::string& path, bool create);
  void Release();
  bool Held() const { return handle_ != kNone; }
  // Whether Take made the file.
  bool Created() const { return created_; }

 private:
  static constexpr std::intptr_t kNone = -1;
  // A descriptor on Linux, a HANDLE on Windows.
  std::intptr_t handle_ = kNone;
  bool created_ = false;
};

}  // namespace velunar::platform
