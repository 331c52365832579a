#include "platform/program_dir.h"

#include <unistd.h>

#include <vector>

namespace velunar::platform {

std::string DirectoryOf(std::string_view path) {
  // "/" never occurs inside a multibyte character of the file-name encodings in use
  // (UTF-8, GB18030), so a byte search finds the real separator.
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string ProgramDir() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) {
      return DirectoryOf(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool MakeCurrentDirectory(const std::string& dir) {
  return !dir.empty() && ::chdir(dir.c_str()) == 0;
}

}  // namespace velunar::platform
