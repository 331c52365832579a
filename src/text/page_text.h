#pragma once

#include <string_view>

#include "base/types.h"

namespace velunar {

// A downloaded page as program text: decoded from the charset the response declares
// (`headerCharset`, else a meta charset in the first 1024 bytes of `body`) unless that is
// GBK, GB2312, GB18030, unknown or absent; then cut at the first zero byte.
Text PageText(ByteString body, std::string_view headerCharset);

}  // namespace velunar
