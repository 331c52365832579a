#pragma once

#include <string_view>

#include "base/types.h"

namespace velunar {

// The texts of a downloaded page that stand between `leftUtf8` and the next `right` on the
// same line: what ExtractAllBetween finds in PageText(body, headerCharset) with `leftUtf8`
// in the program's code page, in the same order. A UTF-8 page is searched in the bytes it
// came in and only what is found is converted: a UTF-8 decoder starts afresh at every
// byte below 0x80 and at every lead byte, so a marker that starts with either, and an
// ASCII `right`, stand at the same characters in the bytes as in the text. `leftUtf8`
// starts with such a byte, holds neither LF nor `right` nor a letter that has a case (the
// text's search ignores case); `right` is ASCII but LF and no letter.
TextArray PageItemsBetween(std::string_view body, std::string_view headerCharset,
                           std::string_view leftUtf8, char right);

}  // namespace velunar
