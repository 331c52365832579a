#pragma once

#include <string_view>

namespace velunar {

// The value of an integer input box's entry: leading white space, one optional sign, then
// decimal digits up to the first other character, accumulated in 32-bit arithmetic (a
// number beyond the range wraps modulo 2^32). Without digits the value is 0.
int ParseInteger(std::string_view entry);

}  // namespace velunar
