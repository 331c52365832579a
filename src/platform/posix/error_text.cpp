#include "platform/error_text.h"

#include <cstring>

namespace velunar::platform {

std::string SystemReason(const std::error_code& error) {
  // strerror's text for errno values of either category, as libstdc++ would give it; taken
  // from strerror itself, since GCC 12 warns falsely on the inlined library copy in Release.
  const std::error_category& category = error.category();
  if (category == std::generic_category() || category == std::system_category()) {
    return std::strerror(error.value());
  }
  return error.message();
}

}  // namespace velunar::platform
