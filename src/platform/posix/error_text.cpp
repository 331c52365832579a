#include "platform/error_text.h"

namespace velunar::platform {

std::string SystemReason(const std::error_code& error) {
  // libstdc++ gives strerror's text for errno values of either category.
  return error.message();
}

}  // namespace velunar::platform
