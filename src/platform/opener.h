#pragma once

#include <string>
#include <vector>

namespace velunar::platform {

// Opens `address` with `opener` (the address appended); when that cannot start or fails
// at once, with the desktop's handler for web pages. True when one of them started.
bool OpenAddress(const std::string& address, const std::vector<std::string>& opener);

// The system's part of OpenAddress: the desktop's handler for web pages (on Linux the one
// xdg-mime names, started with the address; on Windows the shell's "open" of the address,
// else the program registered for ".htm" files). True when one started.
bool OpenWithDesktopHandler(const std::string& address);

}  // namespace velunar::platform
