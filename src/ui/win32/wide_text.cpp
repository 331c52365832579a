#include "ui/win32/wide_text.h"

#include "base/charset.h"

namespace velunar::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring ToWide(std::string_view text) {
  const std::u16string units = ToUtf16(text, Charset::kProgram);
  return {units.begin(), units.end()};
}

Text FromWide(std::wstring_view text) {
  return FromUtf16(AsUtf16(text), Charset::kProgram);
}

std::wstring ToWide(std::u16string_view text) {
  return {text.begin(), text.end()};
}

std::u16string_view AsUtf16(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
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
