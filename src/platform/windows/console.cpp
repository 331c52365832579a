#include "platform/console.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "base/charset.h"
#include "platform/windows/wide.h"

namespace velunar::platform {
namespace {

HANDLE HandleOf(StdStream stream) {
  return GetStdHandle(stream == StdStream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  // The mode itself is unused: the call succeeds only for a console handle, so files and pipes
  // give false.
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

// Hands all of `rest` to `write`, which writes some of what it is given and tells how
// much: 0 when it failed, the thread's last error saying why.
template <typename Unit, typename Write>
std::error_code WriteAll(std::basic_string_view<Unit> rest, Write write) {
  while (!rest.empty()) {
    SetLastError(ERROR_SUCCESS);
    const DWORD written = write(rest.data(), static_cast<DWORD>(rest.size()));
    if (written == 0)
      return windows::SystemError(GetLastError() != ERROR_SUCCESS ? GetLastError()
                                                                  : ERROR_WRITE_FAULT);
    rest.remove_prefix(written);
  }
  return {};
}

}  // namespace

bool IsTerminal(StdStream stream) {
  return IsConsole(HandleOf(stream));
}

std::error_code WriteText(StdStream stream, std::string_view text) {
  const HANDLE handle = HandleOf(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
    return windows::SystemError(ERROR_INVALID_HANDLE);
  const std::u16string wide = WindowsLines(ToUtf16(text, Charset::kProgram));
  if (IsConsole(handle)) {
    return WriteAll(std::u16string_view(wide), [&](const char16_t* units, DWORD count) {
      DWORD written = 0;
      return WriteConsoleW(handle, units, count, &written, nullptr) ? written : 0;
    });
  }
  const std::string utf8 = FromUtf16(wide, Charset::kUtf8);
  return WriteAll(std::string_view(utf8), [&](const char* bytes, DWORD count) {
    DWORD written = 0;
    return WriteFile(handle, bytes, count, &written, nullptr) ? written : 0;
  });
}

}  // namespace velunar::platform
