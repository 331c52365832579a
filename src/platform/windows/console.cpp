#include "platform/console.h"

#include <windows.h>

#include <string>

#include "platform/charset.h"

namespace velunar::platform {
namespace {

HANDLE HandleOf(StdStream stream) {
  return GetStdHandle(stream == StdStream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Each LF as CR LF.
std::u16string WindowsLines(std::u16string_view text) {
  std::u16string lines;
  lines.reserve(text.size());
  for (const char16_t c : text) {
    if (c == u'\n') lines += u'\r';
    lines += c;
  }
  return lines;
}

}  // namespace

bool IsTerminal(StdStream stream) {
  return IsConsole(HandleOf(stream));
}

bool WriteText(StdStream stream, std::string_view text) {
  const HANDLE handle = HandleOf(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  const std::u16string wide = WindowsLines(ToUtf16(text, Charset::kProgram));
  if (IsConsole(handle)) {
    std::u16string_view rest = wide;
    while (!rest.empty()) {
      DWORD written = 0;
      if (!WriteConsoleW(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) ||
          written == 0) {
        return false;
      }
      rest.remove_prefix(written);
    }
    return true;
  }
  const std::string utf8 = FromUtf16(wide, Charset::kUtf8);
  std::string_view rest = utf8;
  while (!rest.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    rest.remove_prefix(written);
  }
  return true;
}

}  // namespace velunar::platform
