#pragma once

#include <string>
#include <vector>

namespace velunar::platform {

// Opens `address` with `opener` (the address appended); when that cannot start or fails
// at once, with the desktop's handler for web pages. True when one of them started.
bool OpenAddress(const std::string& address, const std::vector<std::string>& opener);

}  // namespace velunar::platform
