#include "platform/file_lock.h"

#include <windows.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/windows/wide.h"

namespace velunar::platform {
namespace {

using windows::SystemError;

// How long a save waits for another run's save, which takes moments.
constexpr auto kLongestWait = std::chrono::seconds(30);
constexpr auto kRetryEvery = std::chrono::milliseconds(20);
// ReplaceFileW moves the old file aside before it moves the new one in, so a save leaves
// the name free for a moment: a missing file is looked for again this long before it
// counts as missing (or is made).
constexpr auto kMissingFor = std::chrono::milliseconds(100);

// Windows locks keep every other handle from reading and writing the bytes they cover, so
// the lock covers one byte far beyond any results file: readers and savers go on as before.
constexpr DWORD kLockedOffsetHigh = 0x40000000;

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

// Opened so that it is in no one's way: a save may replace or remove it meanwhile.
HANDLE Open(const std::wstring& path, DWORD disposition) {
  return CreateFileW(path.c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::error_code FileLock::Take(const std::string& path, bool create) {
  Release();
  const std::wstring wide = windows::LongPath(path);
  if (wide.empty()) return SystemError(ERROR_BAD_PATHNAME);
  const auto giveUp = std::chrono::steady_clock::now() + kLongestWait;
  std::optional<std::chrono::steady_clock::time_point> missingSince;
  for (;;) {
    windows::Handle file(Open(wide, OPEN_EXISTING));
    DWORD error = file ? ERROR_SUCCESS : GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
      const auto now = std::chrono::steady_clock::now();
      if (!missingSince) missingSince = now;
      if (now - *missingSince < kMissingFor) {
        std::this_thread::sleep_for(kRetryEvery);
        continue;
      }
    } else {
      missingSince.reset();
    }
    bool made = false;
    if (error == ERROR_FILE_NOT_FOUND && create) {
      file = windows::Handle(Open(wide, CREATE_NEW));
      made = static_cast<bool>(file);
      error = file ? ERROR_SUCCESS : GetLastError();
      if (error == ERROR_FILE_EXISTS) continue;
    }
    if (!file) {
      const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
      return missing && !create ? std::error_code() : SystemError(error);
    }
    OVERLAPPED at{};
    at.OffsetHigh = kLockedOffsetHigh;
    if (!LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &at)) {
      const DWORD error = GetLastError();
      if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return SystemError(error);
      if (std::chrono::steady_clock::now() >= giveUp) return SystemError(error);
      std::this_thread::sleep_for(kRetryEvery);
      continue;
    }
    // The file may have been replaced while this waited: then the lock holds the old one.
    const windows::Handle named(Open(wide, OPEN_EXISTING));
    if (named && SameFile(file.get(), named.get())) {
      handle_ = reinterpret_cast<std::intptr_t>(file.Release());
      created_ = made;
      return {};
    }
    if (std::chrono::steady_clock::now() >= giveUp) return SystemError(ERROR_LOCK_VIOLATION);
  }
}

void FileLock::Release() {
  if (handle_ == kNone) return;
  // Closing the handle drops the lock.
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNone;
  created_ = false;
}

}  // namespace velunar::platform
