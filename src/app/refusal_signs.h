#pragma once

#include <string>
#include <vector>

#include "base/types.h"
#include "platform/http_client.h"

namespace velunar {

// The hosts of the forum's security check: a redirect there is a refusal, never followed.
std::vector<std::string> RefusalHosts();

// Whether the response is the forum refusing the request: status 403 or 429, or a
// redirect to the security check that was not followed. The body is not looked at.
bool IsRefusalResponse(const platform::HttpResponse& response);

// Whether `page` is the forum's security-check page, titled "百度安全验证" in the program's
// code page or in UTF-8 (the forum's own, when a page declares no charset).
bool IsSecurityCheckPage(std::string_view page);

}  // namespace velunar
