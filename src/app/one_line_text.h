#pragma once

#include <string_view>

#include "base/text_ops.h"
#include "base/types.h"

namespace velunar {

// A control character: C0 (U+0000-U+001F, the tab among them), DEL or C1 (U+0080-U+009F).
constexpr bool IsControlChar(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Whether OneLineText gives `text` back as it is: every character one that converting to
// UTF-16 and back keeps, and neither a line break nor a control character.
bool IsOneLineText(std::string_view text);

// Program text from outside as one line, in the form a text box gives back: each line
// break (CR LF as one) a space, every other control character U+FFFD. So it can neither
// break a line nor steer a terminal.
Text OneLineText(std::string_view text);

// Program text with every control character but LF and CR as U+FFFD: what the command
// line writes, whose line ends and progress line are its own.
Text WithoutControls(std::string_view text);

}  // namespace velunar
