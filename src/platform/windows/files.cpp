#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <random>

#include "platform/path.h"
#include "platform/windows/replace_step.h"
#include "platform/windows/wide.h"

namespace velunar::platform {
namespace {

using windows::Handle;
using windows::LongPath;
using windows::SystemError;

SaveResult Failure(DWORD error) {
  return SystemError(error);
}

FileStamp StampFrom(const BY_HANDLE_FILE_INFORMATION& info) {
  return {true, info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
          (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
          static_cast<std::int64_t>(
              (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
              info.ftLastWriteTime.dwLowDateTime)};
}

FileStamp StampOfHandle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return {};
  return StampFrom(info);
}

// ReadFile and WriteFile move at most this much at a time.
constexpr std::size_t kChunk = 1u << 30;

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min(bytes.size(), kChunk));
    if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Reads from the current position to the end.
bool ReadRest(HANDLE file, ByteString& content, std::size_t expected) {
  constexpr std::size_t kMinRoom = 65536;
  // The byte beyond the expected length shows a file that grew.
  content.resize(expected > 0 ? expected + 1 : kMinRoom);
  std::size_t used = 0;
  bool ok = true;
  for (;;) {
    if (used == content.size()) content.resize(used + std::max(used / 2, kMinRoom));
    DWORD n = 0;
    const auto room = static_cast<DWORD>(std::min(content.size() - used, kChunk));
    if (!ReadFile(file, content.data() + used, room, &n, nullptr)) {
      ok = false;
      break;
    }
    if (n == 0) break;
    used += n;
  }
  content.resize(used);
  return ok;
}

std::size_t SizeOf(HANDLE file) {
  LARGE_INTEGER size{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) || size.QuadPart <= 0) {
    return 0;
  }
  return static_cast<std::size_t>(size.QuadPart);
}

// Creates a new, uniquely named file beside `target` (a long path) for writing. The name
// starts with a dot, like the Linux build's; it is not marked hidden, since the file takes
// the target's place with its attributes.
Handle CreateTemporaryBeside(const std::wstring& target, std::wstring& tempPath) {
  const std::string full = windows::Narrow(target);
  std::string name = ".";
  name += path::BaseName(full);
  name += '.';
  const std::wstring prefix = windows::Wide(path::Join(path::DirectoryOf(full), name));
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = prefix + std::to_wstring(random() % 1'000'000'000) + L".tmp";
    Handle file(CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return Handle();
}

// Writes the file itself: for a target that must stay the same file (other hard links
// share it) or whose directory takes no new file. A write that fails puts the old content
// back.
SaveResult SaveInPlace(const std::wstring& target, std::string_view bytes) {
  Handle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Failure(GetLastError());
  ByteString old;
  if (!ReadRest(file.get(), old, SizeOf(file.get()))) return Failure(GetLastError());
  const auto rewrite = [&](std::string_view content) {
    LARGE_INTEGER start{};
    return SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) &&
           WriteAll(file.get(), content) && SetEndOfFile(file.get()) &&
           FlushFileBuffers(file.get());
  };
  if (rewrite(bytes)) return {};
  SaveResult failure = Failure(GetLastError());
  if (!rewrite(old)) failure.putBackError = SystemError(GetLastError());
  return failure;
}

bool Present(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Moves `from` to the name `to`, which is free.
bool MoveToFreeName(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

// The file `file` (a long path beside the target) named as the caller named the target:
// the caller's folder part, separator and all, before the file's own name.
std::string NamedBeside(const std::string& path, const std::wstring& file) {
  const std::string folder = path.substr(0, path.size() - path::BaseName(path).size());
  return folder + path::BaseName(windows::Narrow(file));
}

// Puts the files in order after the replace step failed with `error`: the old file back in
// place, else the new one, else both kept and named.
SaveResult AfterFailedReplace(DWORD error, const std::string& path, const std::wstring& target,
                              const std::wstring& temp, const std::wstring& backup) {
  if (!Present(target) && !(Present(backup) && MoveToFreeName(backup, target))) {
    MoveToFreeName(temp, target);
  }
  SaveResult failure = Failure(error);
  if (!Present(target)) {
    if (Present(temp)) failure.newContentAt = NamedBeside(path, temp);
    if (Present(backup)) failure.oldContentAt = NamedBeside(path, backup);
    return failure;
  }
  // A backup beside a file in place is a copy of the old content, or the replaced content.
  DeleteFileW(backup.c_str());
  if (!Present(temp)) return {};
  DeleteFileW(temp.c_str());
  return failure;
}

}  // namespace

namespace windows {

ReplaceStep& SaveReplaceStep() {
  static ReplaceStep step = [](const std::wstring& replaced, const std::wstring& replacement,
                               const std::wstring& backup) {
    return ReplaceFileW(replaced.c_str(), replacement.c_str(), backup.c_str(),
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
  };
  return step;
}

}  // namespace windows

FileStamp StampOf(const std::string& path) {
  if (path.empty()) return {};
  // Opened for its attributes only, sharing everything, so that no one is in the way.
  Handle file(CreateFileW(LongPath(path).c_str(), FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return {};
  return StampOfHandle(file.get());
}

ReadResult ReadFileIfPresent(const std::string& path) {
  ReadResult result;
  if (path.empty()) {
    result.missing = true;
    return result;
  }
  const std::wstring wide = LongPath(path);
  // A directory does not open without backup semantics: it is refused, not read.
  Handle file(CreateFileW(wide.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      result.missing = true;
    } else {
      result.error = SystemError(error);
      result.stamp = StampOf(path);
    }
    return result;
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    result.error = FileError::kNotARegularFile;
    return result;
  }
  result.stamp = StampOfHandle(file.get());
  if (!ReadRest(file.get(), result.bytes, SizeOf(file.get()))) {
    result.error = SystemError(GetLastError());
  }
  return result;
}

namespace {

// What a save asks of the file it replaces, `target` with attributes `info`: no folder, not
// read-only, and open for writing as the rename would open it, which finds a file that
// another program holds without sharing before anything is written. `old` is left open on it.
std::error_code OpenReplacedFile(const std::wstring& target, const WIN32_FILE_ATTRIBUTE_DATA& info,
                                 Handle& old) {
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    return SystemError(ERROR_ACCESS_DENIED);
  }
  old = Handle(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!old) return SystemError(GetLastError());
  if (GetFileType(old.get()) != FILE_TYPE_DISK) return FileError::kNotARegularFile;
  return {};
}

}  // namespace

std::error_code CheckSavable(const std::string& path) {
  if (path.empty()) return SystemError(ERROR_PATH_NOT_FOUND);
  const std::wstring target = LongPath(path);
  if (target.empty()) return SystemError(GetLastError());
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &info)) {
    Handle old;
    return OpenReplacedFile(target, info, old);
  }
  if (GetLastError() != ERROR_FILE_NOT_FOUND) return SystemError(GetLastError());
  std::wstring tempPath;
  Handle temp = CreateTemporaryBeside(target, tempPath);
  if (!temp) return SystemError(GetLastError());
  temp.Close();
  DeleteFileW(tempPath.c_str());
  return {};
}

std::error_code MoveAside(const std::string& path, std::string& movedTo) {
  movedTo.clear();
  const std::wstring from = LongPath(path);
  if (from.empty()) return SystemError(GetLastError());
  // Only a file holds content to keep.
  const DWORD attributes = GetFileAttributesW(from.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return SystemError(GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return SystemError(ERROR_ACCESS_DENIED);
  DWORD error = ERROR_FILE_EXISTS;
  for (int n = 1; n < 1000; ++n) {
    movedTo = path::KeptAsideName(path, n);
    // Without MOVEFILE_REPLACE_EXISTING a file under the new name stays as it is.
    if (MoveFileExW(from.c_str(), LongPath(movedTo).c_str(), MOVEFILE_WRITE_THROUGH)) return {};
    error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
  }
  movedTo.clear();
  return SystemError(error);
}

SaveResult SaveWholeFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return Failure(ERROR_PATH_NOT_FOUND);
  const std::wstring target = LongPath(path);
  if (target.empty()) return Failure(GetLastError());

  WIN32_FILE_ATTRIBUTE_DATA info{};
  const bool exists = GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &info) != 0;
  if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) return Failure(GetLastError());
  bool inPlace = false;
  if (exists) {
    Handle old;
    if (const std::error_code refused = OpenReplacedFile(target, info, old)) return refused;
    BY_HANDLE_FILE_INFORMATION handleInfo{};
    if (!GetFileInformationByHandle(old.get(), &handleInfo)) return Failure(GetLastError());
    inPlace = handleInfo.nNumberOfLinks > 1;
  }

  std::wstring tempPath;
  Handle temp;
  if (!inPlace) {
    temp = CreateTemporaryBeside(target, tempPath);
    if (!temp) {
      const DWORD error = GetLastError();
      if (!exists || error != ERROR_ACCESS_DENIED) return Failure(error);
      inPlace = true;
    }
  }
  if (inPlace) return SaveInPlace(target, bytes);

  if (!WriteAll(temp.get(), bytes) || !FlushFileBuffers(temp.get()) || !temp.Close()) {
    const DWORD error = GetLastError();
    temp.Close();
    DeleteFileW(tempPath.c_str());
    return Failure(error);
  }
  if (!exists) {
    if (MoveFileExW(tempPath.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    const DWORD error = GetLastError();
    DeleteFileW(tempPath.c_str());
    return Failure(error);
  }
  // ReplaceFileW keeps the old file's security and creation time, so only the content
  // changes. The attributes go over beforehand, since not every implementation carries
  // them.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD kept = info.dwFileAttributes & kKept;
  SetFileAttributesW(tempPath.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
  // With a backup name every documented failure leaves both contents under names we know;
  // without one, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 leaves the old file under a name of the
  // system's choosing. What each failure leaves, and what AfterFailedReplace does:
  // - ERROR_UNABLE_TO_REMOVE_REPLACED (1175): nothing changed. The temporary file goes
  //   (the box still holds its content) and the message is the usual one.
  // - ERROR_UNABLE_TO_MOVE_REPLACEMENT (1176): documented as nothing changed when a backup
  //   name is given, as 1175; without one (and on systems that do not keep to that) the
  //   old file is gone and the new content only under the temporary name, which is then
  //   moved into place, the save done. When that move fails, the temporary file stays and
  //   the message names it.
  // - ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 (1177): the old file is under the backup name and
  //   is moved back, then as 1175. When that fails the new content is moved into place
  //   instead; when both fail, both files stay and the message names them.
  // - any other error: the same steps, by what is found on disk.
  // So the recovery goes by which files are there, never deleting the only copy of either
  // content.
  const std::wstring backupPath = tempPath.substr(0, tempPath.size() - 4) + L".old";
  if (!windows::SaveReplaceStep()(target, tempPath, backupPath)) {
    return AfterFailedReplace(GetLastError(), path, target, tempPath, backupPath);
  }
  // The old content, now replaced; a backup that cannot go stays beside it.
  DeleteFileW(backupPath.c_str());
  return {};
}

std::error_code MakeDirectories(const std::string& path) {
  const std::wstring target = LongPath(path);
  if (target.empty()) return SystemError(ERROR_BAD_PATHNAME);
  // Each folder below the drive ("\\?\C:\") or the share ("\\?\UNC\server\share\"),
  // from the top down; one that is there already is fine, a file in the way is not.
  std::size_t pos = target.find(L'\\', 4);
  if (target.starts_with(LR"(\\?\UNC\)")) pos = target.find(L'\\', target.find(L'\\', 8) + 1);
  while (pos != std::wstring::npos) {
    pos = target.find(L'\\', pos + 1);
    const std::wstring part = target.substr(0, pos);
    if (part.back() == L'\\') continue;
    if (CreateDirectoryW(part.c_str(), nullptr) == 0) {
      const DWORD error = GetLastError();
      const DWORD attributes = GetFileAttributesW(part.c_str());
      if (error != ERROR_ALREADY_EXISTS || attributes == INVALID_FILE_ATTRIBUTES ||
          (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return SystemError(error == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : error);
      }
    }
  }
  return {};
}

}  // namespace velunar::platform
