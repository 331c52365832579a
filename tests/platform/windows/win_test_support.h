#pragma once

// Helpers for the Windows platform tests: paths in the program's code page made and
// looked at through the W functions.

#include <windows.h>

#include <string>

#include "platform/windows/wide.h"

namespace velunar::test {

using platform::windows::LongPath;
using platform::windows::Wide;

inline bool MakeDirectory(const std::string& path) {
  return CreateDirectoryW(LongPath(path).c_str(), nullptr) != 0;
}

inline bool Exists(const std::string& path) {
  return GetFileAttributesW(LongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Waits (at most 20 s) until `path` exists.
inline bool AwaitFile(const std::string& path) {
  for (int i = 0; i < 2000 && !Exists(path); ++i) Sleep(10);
  return Exists(path);
}

}  // namespace velunar::test
