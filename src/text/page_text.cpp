#include "text/page_text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "base/charset.h"
#include "base/text_ops.h"

namespace velunar {
namespace {

// Pages name their charset near the top; a declaration further down is not looked for.
constexpr std::size_t kMetaWindow = 1024;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The value after "charset" and "=" at `pos` in the lowered tag, unquoted; nullopt when
// "charset" is not followed by "=".
std::optional<std::string_view> CharsetValueAt(std::string_view tag, std::size_t pos) {
  pos += 7;
  while (pos < tag.size() && IsSpace(tag[pos])) ++pos;
  if (pos >= tag.size() || tag[pos] != '=') return std::nullopt;
  ++pos;
  while (pos < tag.size() && IsSpace(tag[pos])) ++pos;
  if (pos < tag.size() && (tag[pos] == '"' || tag[pos] == '\'')) ++pos;
  const std::size_t end = tag.find_first_of("\"'; \t\r\n\f/>", pos);
  return tag.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
}

// The charset of a <meta charset=...> or <meta http-equiv content="...; charset=...">
// tag that lies in the first bytes of the page; empty when there is none.
std::string MetaCharset(std::string_view body) {
  const std::string head = LowerAscii(body.substr(0, kMetaWindow));
  for (std::size_t meta = head.find("<meta"); meta != std::string::npos;
       meta = head.find("<meta", meta + 5)) {
    const std::string_view tag = std::string_view(head).substr(meta, head.find('>', meta) - meta);
    for (std::size_t at = tag.find("charset"); at != std::string_view::npos;
         at = tag.find("charset", at + 7)) {
      if (const auto value = CharsetValueAt(tag, at); value && !value->empty()) {
        return std::string(*value);
      }
    }
  }
  return {};
}

// Charsets whose bytes already are the program's code page.
bool IsProgramCodePage(std::string_view lowered) {
  constexpr std::array<std::string_view, 3> kNames = {"gbk", "gb2312", "gb18030"};
  return std::find(kNames.begin(), kNames.end(), lowered) != kNames.end();
}

}  // namespace

std::string PageCharset(std::string_view body, std::string_view headerCharset) {
  return LowerAscii(headerCharset.empty() ? MetaCharset(body) : headerCharset);
}

Text PageText(ByteString body, std::string_view headerCharset) {
  const std::string charset = PageCharset(body, headerCharset);
  if (charset.empty() || IsProgramCodePage(charset)) return TextFromBytes(std::move(body));
  std::optional<std::string> converted = ToProgramCharset(body, charset);
  return TextFromBytes(converted ? std::move(*converted) : std::move(body));
}

}  // namespace velunar
