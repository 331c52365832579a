#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "base/types.h"

namespace velunar::platform {

// Errors are the system's own codes: errno values (std::generic_category) on Linux,
// Windows error codes (std::system_category) on Windows. SystemReason gives their words.

struct ReadResult {
  bool ok() const { return !error; }

  // The whole content; a read that breaks off gives the bytes read up to then.
  ByteString bytes;
  // Why the file is there and could not be read whole; a missing file is no error.
  std::error_code error;
};

// Reads the file at `path`. A missing file (or folder on its way, or the empty path) reads
// as empty; one that is there and cannot be read (a directory, no permission, a read that
// breaks off) gives its error.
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

// Makes the directory `path` (absolute) and each missing one above it, new ones with mode
// 0700 as the XDG base-directory rules ask; existing ones keep their mode. Fails with the
// system's reason when a part of the path is not a directory or cannot be made.
std::error_code MakeDirectories(const std::string& path);

}  // namespace velunar::platform
