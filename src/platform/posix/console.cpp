#include "platform/console.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/charset.h"

namespace velunar::platform {
namespace {

int Fd(StdStream stream) {
  return stream == StdStream::kOut ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

bool IsTerminal(StdStream stream) {
  return ::isatty(Fd(stream)) == 1;
}

std::error_code WriteText(StdStream stream, std::string_view text) {
  const std::string utf8 = FromUtf16(ToUtf16(text, Charset::kProgram), Charset::kUtf8);
  std::string_view rest = utf8;
  while (!rest.empty()) {
    const ssize_t n = ::write(Fd(stream), rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {errno, std::generic_category()};
    if (n == 0) return {EIO, std::generic_category()};
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace velunar::platform
