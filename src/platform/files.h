#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/types.h"

namespace velunar::platform {

// The whole content of the file at `path`. A missing, unreadable or empty file gives the
// empty ByteString; a read that breaks off gives the bytes read up to then.
ByteString ReadWholeFile(const std::string& path);

struct ReadResult {
  // False only when the file is there and could not be read.
  bool ok = false;
  // What ReadWholeFile gives.
  ByteString bytes;
  // The system's reason when the read failed.
  std::string error;
};

// ReadWholeFile that also tells a file that cannot be read (a directory, no permission, a
// read that breaks off) from a missing one, which reads as empty.
ReadResult ReadFileIfPresent(const std::string& path);

struct SaveResult {
  SaveResult(bool ok = false, std::string error = {}) : ok(ok), error(std::move(error)) {}

  bool ok = false;
  // The system's reason when saving failed.
  std::string error;
  // Set only when a failed save left no file at `path` and could not put one back: the
  // files that now hold the new content and the old file's content (empty: none does).
  std::string newContentAt;
  std::string oldContentAt;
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
SaveResult MakeDirectories(const std::string& path);

}  // namespace velunar::platform
