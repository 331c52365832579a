#include "app/refusal_signs.h"

#include <algorithm>
#include <string_view>

#include "app/program_text.h"
#include "base/text_ops.h"

namespace velunar {
namespace {

constexpr std::string_view kSpaces = " \t\r\n\f";

// Position of `needle` (lower-case ASCII) in `text`, any case; npos when absent.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0) {
  // Clamped, as an iterator beyond the end would be undefined; a `from` past the text finds
  // nothing.
  const auto it =
      std::search(text.begin() + std::min(from, text.size()), text.end(), needle.begin(),
                  needle.end(), [](char x, char y) { return LowerAscii(x) == y; });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

// The host of an absolute address, without user, port or brackets.
std::string_view HostOf(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view authority = url.substr(scheme + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  // An IPv6 literal has colons of its own, so the bracket ends it, not the port's colon:
  // "[::1]:80" gives "::1".
  if (authority.starts_with('[')) return authority.substr(1, authority.find(']') - 1);
  return authority.substr(0, authority.find(':'));
}

}  // namespace

std::vector<std::string> RefusalHosts() {
  return {"wappass.baidu.com", "seccaptcha.baidu.com"};
}

bool IsRefusalResponse(const platform::HttpResponse& response) {
  if (response.status == 403 || response.status == 429) return true;
  if (response.failure != platform::HttpFailure::kRedirectRefused) return false;
  // An address without "://" gives an empty host, which equals none of the listed ones.
  const std::string_view host = HostOf(response.refusedRedirect);
  const std::vector<std::string> hosts = RefusalHosts();
  return std::any_of(hosts.begin(), hosts.end(),
                     [&](const std::string& h) { return EqualsNoCase(host, h); });
}

bool IsSecurityCheckPage(std::string_view page) {
  constexpr std::string_view kTitleUtf8 = "百度安全验证";
  static const Text kTitle = ProgramText(kTitleUtf8);
  for (std::size_t open = FindNoCase(page, "<title"); open != std::string_view::npos;
       open = FindNoCase(page, "<title", open + 1)) {
    // "<title>" or "<title attr...>", not "<titles>".
    const std::size_t after = open + 6;
    if (after >= page.size() ||
        (page[after] != '>' && kSpaces.find(page[after]) == std::string_view::npos)) {
      continue;
    }
    const std::size_t start = page.find('>', after);
    if (start == std::string_view::npos) return false;
    const std::size_t end = FindNoCase(page, "</title", start);
    const std::string_view title = TrimAscii(page.substr(start + 1, end - start - 1), kSpaces);
    return title == kTitle || title == kTitleUtf8;
  }
  return false;
}

}  // namespace velunar
