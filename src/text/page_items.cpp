#include "text/page_items.h"

#include "base/charset.h"
#include "text/extract.h"
#include "text/page_text.h"

namespace velunar {
namespace {

// The place in `marker` of the byte it is looked for by: its last UTF-8 continuation byte,
// else its first byte. In a Chinese page one of a few lead bytes starts nearly every
// character, whereas each continuation byte stands in only a few percent of them.
std::size_t AnchorOf(std::string_view marker) {
  for (std::size_t i = marker.size(); i > 0; --i) {
    if ((static_cast<unsigned char>(marker[i - 1]) & 0xC0) == 0x80) return i - 1;
  }
  return 0;
}

// page.find(marker, from), by the anchor's byte.
std::size_t FindMarker(std::string_view page, std::string_view marker, std::size_t anchor,
                       std::size_t from) {
  for (std::size_t at = from + anchor;
       (at = page.find(marker[anchor], at)) != std::string_view::npos; ++at) {
    if (page.substr(at - anchor, marker.size()) == marker) return at - anchor;
  }
  return std::string_view::npos;
}

TextArray Utf8ItemsBetween(std::string_view page, std::string_view left, char right) {
  TextArray items;
  const std::size_t anchor = AnchorOf(left);
  std::size_t from = 0;
  for (std::size_t at = FindMarker(page, left, anchor, 0); at != std::string_view::npos;
       at = FindMarker(page, left, anchor, from)) {
    const std::size_t start = at + left.size();
    const std::size_t end = page.find(right, start);
    // No `right` after this marker: none after any later one either.
    if (end == std::string_view::npos) break;
    const std::string_view item = page.substr(start, end - start);
    const std::size_t lineEnd = item.find('\n');
    if (lineEnd == std::string_view::npos) {
      items.push_back(Utf8ToProgram(item));
      from = end + 1;
    } else {
      // Every marker up to that line's end finds `right` only on a later line.
      from = start + lineEnd + 1;
    }
  }
  return items;
}

}  // namespace

TextArray PageItemsBetween(std::string_view body, std::string_view headerCharset,
                           std::string_view leftUtf8, char right) {
  const std::string charset = PageCharset(body, headerCharset);
  // PageText cuts the page at its first zero byte.
  if (IsUtf8Label(charset))
    return Utf8ItemsBetween(body.substr(0, body.find('\0')), leftUtf8, right);
  TextArray items;
  ExtractAllBetween(PageText(ByteString(body), charset), Utf8ToProgram(leftUtf8), Text(1, right),
                    items);
  return items;
}

}  // namespace velunar
