#include "app/line_breaks.h"

namespace velunar {

std::u16string WithCrLfLineBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (const char16_t c = text[i]) {
      case u'\r':
        if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        out += u"\r\n";
        break;
      case u'\n':
      case u'\u2028':
      case u'\u2029':
      case u'\uFDD0':
      case u'\uFDD1':
        out += u"\r\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace velunar
