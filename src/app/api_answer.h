#pragma once

#include <optional>
#include <string_view>

#include "app/thread_list_source.h"
#include "base/types.h"
#include "platform/http_client.h"

namespace velunar {

// What the forum's APIs' answers share, whatever their format.

// A text of an answer (UTF-8) as program text. A zero character becomes U+FFFD, as it
// would in a page, so that it never reaches the box.
Text ForumText(std::string_view utf8);

// What a response comes to before its body is read: refused on the forum's refusal signs
// or its security-check page, network when no whole answer arrived, unreadable for a
// status other than 200 or an HTML page; nullopt when the body is to be read.
std::optional<SourceAnswer> AnswerBeforeBody(const platform::HttpResponse& response);

}  // namespace velunar
