#pragma once

#include <string_view>

namespace velunar {

// The value of an integer input box's entry: leading white space, one optional sign, then
// decimal digits up to the first other character, accumulated in 32-bit arithmetic (a
// number beyond the range wraps modulo 2^32). Without digits the value is 0.
int ParseInteger(std::string_view entry);

// Whether the entry takes a typed character: a digit, "-", or a control character (below
// U+0020, and U+007F) such as Backspace or Enter. Every other typed character is ignored;
// pasted text goes in as it is.
constexpr bool IntegerEntryTakes(char16_t typed) {
  return (typed >= u'0' && typed <= u'9') || typed == u'-' || typed < u' ' || typed == u'\x7F';
}

}  // namespace velunar
