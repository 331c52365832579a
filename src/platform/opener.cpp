#include "platform/opener.h"

#include <chrono>

#include "platform/process.h"

namespace velunar::platform {
namespace {

using namespace std::chrono_literals;

// An opener that gives up this quickly has failed; one still running has handed over.
constexpr auto kOpenerGrace = 1000ms;

}  // namespace

bool OpenAddress(const std::string& address, const std::vector<std::string>& opener) {
  if (!opener.empty()) {
    std::vector<std::string> argv = opener;
    argv.push_back(address);
    if (StartProgramWatched(argv, kOpenerGrace)) return true;
  }
  return OpenWithDesktopHandler(address);
}

}  // namespace velunar::platform
