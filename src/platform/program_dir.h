#pragma once

#include <string>
#include <string_view>

namespace velunar::platform {

// The directory part of an absolute path: everything before its last "/", without a
// trailing slash. The root stays "/", so that it can still be opened and joined.
std::string DirectoryOf(std::string_view path);

// The directory that holds the running program (from /proc/self/exe); empty when the
// system does not tell.
std::string ProgramDir();

// Makes `dir` the process's current directory; false when that is not possible.
bool MakeCurrentDirectory(const std::string& dir);

}  // namespace velunar::platform
