/*
 * Opens an address with the desktop's handler for HTML pages: xdg-mime names a desktop entry, the
 * data folders are searched for it, and its command is started with the address added. A step that
 * yields nothing leaves the command empty, and the caller gets false.
 */
#include "platform/opener.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "platform/files.h"
#include "platform/path.h"
#include "platform/posix/desktop_entry.h"
#include "platform/process.h"
#include "platform/user_dirs.h"

namespace velunar::platform {
namespace {

using namespace std::chrono_literals;

constexpr auto kQueryLimit = 3000ms;

// The folders whose applications/ subfolder holds desktop entries, the user's own first.
std::vector<std::string> DataDirectories() {
  std::vector<std::string> dirs;
  if (std::string own = UserDataDir(); !own.empty()) dirs.push_back(std::move(own));
  const char* shared = std::getenv("XDG_DATA_DIRS");
  std::string_view list =
      shared != nullptr && *shared != '\0' ? shared : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const auto colon = list.find(':');
    const std::string_view dir = list.substr(0, colon);
    if (!dir.empty()) dirs.emplace_back(dir);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return dirs;
}

// The command of the handler that the desktop has registered for HTML pages.
std::vector<std::string> HtmlHandlerCommand() {
  const auto answer = RunForOutput({"xdg-mime", "query", "default", "text/html"}, kQueryLimit);
  if (!answer) return {};
  std::string id;
  // Takes the first word only, which drops the line feed after the answer.
  std::istringstream(*answer) >> id;
  // The id becomes part of a file path, so a slash is refused; an empty id fails the suffix test.
  if (id.find('/') != std::string::npos || !id.ends_with(".desktop")) return {};
  for (const std::string& dir : DataDirectories()) {
    const ByteString entry = ReadWholeFile(path::Join(path::Join(dir, "applications"), id));
    // The first folder with a non-empty entry decides, even if that entry yields no command.
    if (!entry.empty()) return ExecCommandOf(entry);
  }
  return {};
}

}  // namespace

bool OpenWithDesktopHandler(const std::string& address) {
  std::vector<std::string> handler = HtmlHandlerCommand();
  if (handler.empty()) return false;
  handler.push_back(address);
  return StartProgram(handler);
}

}  // namespace velunar::platform
