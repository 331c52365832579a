/*
 * Finds the running program's folder and can change the current directory.
 */
#include "platform/program_dir.h"

#include <unistd.h>

#include <vector>

#include "platform/path.h"

namespace velunar::platform {

std::string ProgramDir() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink cuts a long path without an error, so a completely filled buffer is doubled and
    // read again.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      return path::DirectoryOf(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool MakeCurrentDirectory(const std::string& dir) {
  return !dir.empty() && ::chdir(dir.c_str()) == 0;
}

}  // namespace velunar::platform
