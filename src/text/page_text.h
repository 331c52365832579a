#pragma once

#include <string>
#include <string_view>

#include "base/types.h"

namespace velunar {

// The charset a downloaded page declares, lower-cased: `headerCharset` when not empty,
// else a meta charset in the first 1024 bytes of `body`; empty when neither names one.
std::string PageCharset(std::string_view body, std::string_view headerCharset);

// A downloaded page as program text: decoded from the charset the response declares
// (`headerCharset`, else a meta charset in the first 1024 bytes of `body`) unless that is
// GBK, GB2312, GB18030, unknown or absent; then cut at the first zero byte.
Text PageText(ByteString body, std::string_view headerCharset);

}  // namespace velunar
