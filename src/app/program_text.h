#pragma once

#include <string_view>

#include "base/types.h"
#include "platform/charset.h"

namespace velunar {

// UTF-8 as program text: the program's own captions, written in UTF-8 in the source, and
// the paths and system reasons that platform gives in UTF-8.
inline Text ProgramText(std::string_view utf8) {
  return platform::FromUtf16(platform::ToUtf16(utf8, platform::Charset::kUtf8),
                             platform::Charset::kProgram);
}

}  // namespace velunar
