#pragma once

#include <string>
#include <vector>

namespace velunar::platform {

// The command line of a desktop entry's Exec key as an argument list, cut before the first
// field code that stands for files or addresses (%f, %F, %u, %U); other field codes are
// dropped. Empty when the entry has no Exec key.
std::vector<std::string> ExecCommandOf(const std::string& desktopEntry);

}  // namespace velunar::platform
