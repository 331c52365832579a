#pragma once

#include <string>

namespace velunar::platform {

// The directory that holds the running program (from /proc/self/exe, or the module's file
// name on Windows); empty when the system does not tell.
std::string ProgramDir();

// Makes `dir` the process's current directory; false when that is not possible.
bool MakeCurrentDirectory(const std::string& dir);

}  // namespace velunar::platform
