#include "app/one_line_text.h"

#include <optional>
#include <string>

#include "base/charset.h"

namespace velunar {

bool IsOneLineText(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<ProgramChar> c = OwnProgramChar(text.substr(at));
    if (!c || IsLineBreakChar(c->cp) || IsControlChar(c->cp)) return false;
    at += c->length;
  }
  return true;
}

Text OneLineText(std::string_view text) {
  const std::u16string units = ToUtf16(text, Charset::kProgram);
  std::u16string shown;
  shown.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    if (c == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') continue;
    shown += IsLineBreakChar(c) ? u' ' : IsControlChar(c) ? u'\uFFFD' : c;
  }
  return FromUtf16(shown, Charset::kProgram);
}

Text WithoutControls(std::string_view text) {
  std::u16string units = ToUtf16(text, Charset::kProgram);
  for (char16_t& c : units) {
    if (IsControlChar(c) && c != u'\r' && c != u'\n') c = u'\uFFFD';
  }
  return FromUtf16(units, Charset::kProgram);
}

}  // namespace velunar
