#pragma once

#include <string>
#include <string_view>

namespace velunar {

// The results box's one line-break rule, the same in every window and on load, paste and
// every read: CR LF, a lone CR, a lone LF, U+2028, U+2029, U+FDD0 and U+FDD1 each become
// one CR LF; every other character stays as it is.
std::u16string WithCrLfLineBreaks(std::u16string_view text);

}  // namespace velunar
