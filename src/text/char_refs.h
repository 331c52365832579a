#pragma once

#include <string_view>

#include "base/types.h"

namespace velunar {

// `text` (program text) with the HTML character references a page uses for what it
// must escape decoded: &amp; &lt; &gt; &quot; and the numeric &#NN; and &#xHH;. A number
// that is no character (zero, a surrogate, beyond U+10FFFF) becomes U+FFFD, so a
// reference never brings a zero character in. Anything else stays as it is.
Text DecodeCharacterReferences(std::string_view text);

}  // namespace velunar
