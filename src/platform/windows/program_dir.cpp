#include "platform/program_dir.h"

#include <windows.h>

#include "platform/windows/wide.h"

namespace velunar::platform {

std::string DirectoryOf(std::string_view path) {
  // In GB18030 a "\" byte can be the second byte of a character, so the separators are
  // looked for where characters start: a lead byte 0x81-0xFE begins two bytes, or four
  // when a digit follows it.
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < path.size();) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (byte == '\\' || byte == '/') last = i;
    if (byte < 0x81 || byte == 0xFF || i + 1 == path.size()) {
      ++i;
    } else {
      const auto next = static_cast<unsigned char>(path[i + 1]);
      i += next >= '0' && next <= '9' ? 4 : 2;
    }
  }
  if (last == std::string_view::npos) return {};
  // A drive's root ("C:\") and the root of the current drive ("\") stay openable.
  const bool root = last == 0 || (last == 2 && path[1] == ':');
  return std::string(path.substr(0, root ? last + 1 : last));
}

std::string ProgramDir() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A full buffer means the name was cut: try again with more room.
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  const std::size_t slash = windows::LastSeparator(buffer);
  if (slash == std::wstring::npos) return {};
  const bool root = slash == 2 && buffer[1] == L':';
  return windows::Narrow(std::wstring_view(buffer).substr(0, root ? slash + 1 : slash));
}

bool MakeCurrentDirectory(const std::string& dir) {
  return !dir.empty() && SetCurrentDirectoryW(windows::Wide(dir).c_str()) != 0;
}

}  // namespace velunar::platform
