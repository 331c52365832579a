#include "ui/win32/wide_text.h"

#include "app/line_breaks.h"
#include "base/charset.h"

namespace velunar::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring ToWide(std::string_view text) {
  const std::u16string units = ToUtf16(text, Charset::kProgram);
  return {units.begin(), units.end()};
}

Text FromWide(std::wstring_view text) {
  return FromUtf16({reinterpret_cast<const char16_t*>(text.data()), text.size()},
                   Charset::kProgram);
}

std::wstring WithBoxLineBreaks(std::wstring_view text) {
  const std::u16string box =
      WithCrLfLineBreaks({reinterpret_cast<const char16_t*>(text.data()), text.size()});
  return {box.begin(), box.end()};
}

std::wstring ToBoxWide(std::string_view text) {
  return WithBoxLineBreaks(ToWide(text));
}

Text FromBoxWide(std::wstring_view text) {
  return FromWide(WithBoxLineBreaks(text));
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

}  // namespace velunar::win32
