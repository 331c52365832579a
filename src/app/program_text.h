#pragma once

#include <string_view>

#include "base/charset.h"
#include "base/types.h"

namespace velunar {

// UTF-8 as program text: the program's own captions, written in UTF-8 in the source.
inline Text ProgramText(std::string_view utf8) {
  return Utf8ToProgram(utf8);
}

// A path or a system reason from platform as program text: platform gives them in UTF-8 on
// Linux and already in the program's code page on Windows, where the W functions convert.
inline Text SystemText(std::string_view text) {
#ifdef _WIN32
  return Text(text);
#else
  return ProgramText(text);
#endif
}

}  // namespace velunar
