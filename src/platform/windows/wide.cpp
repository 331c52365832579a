/*
 * Converts between the program's byte strings and UTF-16, and builds path and error-message
 * helpers on that pair. LongPath widens its input before asking the system for the absolute form;
 * SystemMessage narrows what the system returns.
 */
#include "platform/windows/wide.h"

#include "base/charset.h"

namespace velunar::platform::windows {

std::wstring Wide(std::string_view text) {
  const std::u16string utf16 = ToUtf16(text, Charset::kProgram);
  return std::wstring(utf16.begin(), utf16.end());
}

std::string Narrow(std::wstring_view text) {
  return FromUtf16(std::u16string(text.begin(), text.end()), Charset::kProgram);
}

std::wstring LongPath(const std::string& path) {
  const std::wstring wide = Wide(path);
  if (wide.starts_with(LR"(\\?\)")) return wide;
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return {};
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    // When the buffer is too small, n is the size needed with the final zero; on success it leaves
    // the zero out. A 300-character result first gives 301, then 300, which is below 301 and ends
    // the loop.
    full.resize(n);
  }
  // "\\server\share\..." becomes "\\?\UNC\server\share\...".
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

std::string SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message(buffer != nullptr ? buffer : L"", n);
  LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L'.' || message.back() == L' ')) {
    message.pop_back();
  }
  if (message.empty()) return "Windows error " + std::to_string(error);
  return Narrow(message);
}

}  // namespace velunar::platform::windows
