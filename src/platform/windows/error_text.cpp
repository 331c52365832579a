#include "platform/error_text.h"

#include "platform/windows/wide.h"

namespace velunar::platform {

std::string SystemReason(const std::error_code& error) {
  // The runtime's own message for these is in the ANSI code page, not the program's.
  if (error.category() == std::system_category()) {
    return windows::SystemMessage(static_cast<DWORD>(error.value()));
  }
  return error.message();
}

}  // namespace velunar::platform
