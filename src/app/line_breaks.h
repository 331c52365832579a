#pragma once

#include <string>
#include <string_view>

namespace velunar {

// The results box's one line-break rule, the same in every window and on load, paste and
// every read: CR LF, a lone CR, a lone LF, U+2028, U+2029, U+FDD0 and U+FDD1 each become
// one CR LF; every other character stays as it is.
std::u16string WithCrLfLineBreaks(std::u16string_view text);
// The same rule on UTF-8 text; bytes that are no valid UTF-8 stay as they are.
std::string WithCrLfLineBreaks(std::string_view utf8);
// The same, taking the text over: text that needs no change comes back as it is, uncopied.
std::string WithCrLfLineBreaks(std::string&& utf8);

}  // namespace velunar
