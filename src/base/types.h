#pragma once

#include <string>
#include <vector>

namespace velunar {

// Text in the program's code page (GB18030, a superset of GBK). Holds no zero byte:
// everything that makes a Text from outside bytes cuts at the first one. An absent
// text and the empty text are the same thing here.
using Text = std::string;

// A counted byte buffer: file contents, HTTP bodies, UTF-16LE units. May hold zero bytes.
using ByteString = std::string;

using TextArray = std::vector<Text>;

}  // namespace velunar
