#pragma once

#include <string>
#include <system_error>

namespace velunar::platform {

// The system's words for `error`: strerror's on Linux; on Windows those FormatMessageW
// gives for a system error code, in the program's code page, without the closing full
// stop. Other categories give their own message.
std::string SystemReason(const std::error_code& error);

}  // namespace velunar::platform
