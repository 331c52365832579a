#include "platform/program_dir.h"

#include <windows.h>

#include "platform/path.h"
#include "platform/windows/wide.h"

namespace velunar::platform {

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
  return path::DirectoryOf(windows::Narrow(buffer));
}

bool MakeCurrentDirectory(const std::string& dir) {
  return !dir.empty() && SetCurrentDirectoryW(windows::Wide(dir).c_str()) != 0;
}

}  // namespace velunar::platform
