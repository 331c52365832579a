#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "base/types.h"

namespace velunar::platform {

// Errors are the system's own codes: errno values (std::generic_category) on Linux,
// Windows error codes (std::system_category) on Windows. SystemReason gives their words.

// What tells one state of a file from another without reading it: which file the path
// names, its length and when it was last written. Two stamps differ once the file was
// replaced, written, or made or removed.
struct FileStamp {
  bool present = false;
  std::uint64_t volume = 0;
  std::uint64_t id = 0;
  std::uint64_t size = 0;
  std::int64_t written = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` now; a missing one (or one that cannot be looked at)
// is not present.
FileStamp StampOf(const std::string& path);

// Why a file is refused where the system has no code for it.
enum class FileError {
  kNotARegularFile = 1,  // a pipe, a device, a socket: nothing to read whole or replace
};
std::error_code make_error_code(FileError error);

struct ReadResult {
  bool ok() const { return !error; }
  // Read only in part: some bytes came before the read broke off.
  bool Partial() const { return error && !bytes.empty(); }

  // The whole content; a read that breaks off gives the bytes read up to then.
  ByteString bytes;
  // Why the file is there and could not be read whole; a missing file is no error.
  std::error_code error;
  // Nothing is at the path (or the folder on its way is missing).
  bool missing = false;
  // The file as it was when it was opened (not present when missing).
  FileStamp stamp;
};

// Reads the file at `path`. A missing file (or folder on its way, or the empty path) reads
// as empty; one that is there and cannot be read (a directory, no permission, a read that
// breaks off) gives its error. Anything that is not a regular file (a FIFO, a device) is
// opened without waiting and refused, so that no reader on the other end can hold the
// program.
ReadResult ReadFileIfPresent(const std::string& path);

// The bytes of ReadFileIfPresent, where why nothing could be read does not matter.
inline ByteString ReadWholeFile(const std::string& path) {
  return ReadFileIfPresent(path).bytes;
}

struct SaveResult {
  SaveResult() = default;
  // A save that failed for `error` (none: one that worked).
  SaveResult(std::error_code error) : error(error) {}

  bool ok() const { return !error; }

  // Why saving failed; empty when it worked.
  std::error_code error;
  // Set only when a failed save left no file at `path` and could not put one back: the
  // files that now hold the new content and the old file's content (empty: none does).
  std::string newContentAt;
  std::string oldContentAt;
  // Set when a write in place failed and the old content could not be put back either.
  std::error_code putBackError;
};

// Makes the file at `path` hold `bytes`, changing nothing else about it. The bytes go to a
// temporary file beside it, reach the disk, and only then take the target's place, so a
// failed save leaves the old file as it was. Where that would change the file itself (the
// directory may not be written, the file has other links, or its owner, group or mode could
// not be kept), the file is written in place instead, and a failed write puts the old
// content back. A target without a write bit for anyone is refused (root may write
// anything, so the mode decides). No temporary file is left behind, except one that holds
// the only copy of a content, which the result then names.
SaveResult SaveWholeFile(const std::string& path, std::string_view bytes);

// Whether SaveWholeFile(path, ...) would start: the reasons it would refuse the target at
// once (read-only, a directory, a dangling link, a missing folder, a folder that takes no
// new file), checked without changing anything that is there.
std::error_code CheckSavable(const std::string& path);

// Gives the file at `path` the first free name beside it of the form "tieba.old.txt",
// "tieba.old-2.txt" ..., never replacing a file; `movedTo` then names it as `path` names
// the folder.
std::error_code MoveAside(const std::string& path, std::string& movedTo);

// Makes the directory `path` (absolute) and each missing one above it, new ones with mode
// 0700 as the XDG base-directory rules ask; existing ones keep their mode. Fails with the
// system's reason when a part of the path is not a directory or cannot be made.
std::error_code MakeDirectories(const std::string& path);

}  // namespace velunar::platform

template <>
struct std::is_error_code_enum<velunar::platform::FileError> : std::true_type {};
