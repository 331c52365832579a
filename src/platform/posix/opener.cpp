#include "platform/opener.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "platform/files.h"
#include "platform/posix/desktop_entry.h"
#include "platform/process.h"

namespace velunar::platform {
namespace {

using namespace std::chrono_literals;

// An opener that gives up this quickly has failed; one still running has handed over.
constexpr auto kOpenerGrace = 1000ms;
constexpr auto kQueryLimit = 3000ms;

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// The value of the Exec key in the [Desktop Entry] group, with the escapes of a string
// value (\s \n \t \r \\) resolved.
std::string ExecValue(const std::string& entry) {
  bool inMainGroup = false;
  std::string_view rest = entry;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = Trimmed(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.starts_with('[')) {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    const auto eq = line.find('=');
    if (!inMainGroup || eq == std::string_view::npos || Trimmed(line.substr(0, eq)) != "Exec") {
      continue;
    }
    const std::string_view raw = Trimmed(line.substr(eq + 1));
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\' || i + 1 == raw.size()) {
        value += raw[i];
        continue;
      }
      switch (raw[++i]) {
        case 's':
          value += ' ';
          break;
        case 'n':
          value += '\n';
          break;
        case 't':
          value += '\t';
          break;
        case 'r':
          value += '\r';
          break;
        case '\\':
          value += '\\';
          break;
        default:
          value += '\\';
          value += raw[i];
      }
    }
    return value;
  }
  return {};
}

// Splits an Exec value into arguments: blanks separate them, double quotes group them and
// a backslash inside quotes takes the next character literally.
std::vector<std::string> SplitArguments(const std::string& value, std::vector<bool>& quoted) {
  std::vector<std::string> args;
  std::string current;
  bool inArg = false;
  bool inQuotes = false;
  bool wasQuoted = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (inQuotes) {
      if (c == '"') {
        inQuotes = false;
      } else if (c == '\\' && i + 1 < value.size()) {
        current += value[++i];
      } else {
        current += c;
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inArg) {
        args.push_back(std::move(current));
        quoted.push_back(wasQuoted);
        current.clear();
        inArg = wasQuoted = false;
      }
    } else if (c == '"') {
      inArg = inQuotes = wasQuoted = true;
    } else {
      inArg = true;
      current += c;
    }
  }
  if (inArg) {
    args.push_back(std::move(current));
    quoted.push_back(wasQuoted);
  }
  return args;
}

std::vector<std::string> DataDirectories() {
  std::vector<std::string> dirs;
  const char* home = std::getenv("XDG_DATA_HOME");
  const char* user = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    dirs.emplace_back(home);
  } else if (user != nullptr && *user != '\0') {
    dirs.push_back(std::string(user) + "/.local/share");
  }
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
  const std::string id(Trimmed(*answer));
  if (id.empty() || id.find('/') != std::string::npos || !id.ends_with(".desktop")) return {};
  for (const std::string& dir : DataDirectories()) {
    const ByteString entry = ReadWholeFile(dir + "/applications/" + id);
    if (!entry.empty()) return ExecCommandOf(entry);
  }
  return {};
}

}  // namespace

std::vector<std::string> ExecCommandOf(const std::string& desktopEntry) {
  std::vector<bool> quoted;
  const std::vector<std::string> args = SplitArguments(ExecValue(desktopEntry), quoted);
  std::vector<std::string> command;
  for (std::size_t a = 0; a < args.size(); ++a) {
    const std::string& arg = args[a];
    std::string kept;
    bool cut = false;
    for (std::size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] != '%' || i + 1 == arg.size()) {
        kept += arg[i];
        continue;
      }
      const char code = arg[++i];
      if (code == '%') {
        kept += '%';
      } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
        cut = true;
        break;
      }
    }
    if (!kept.empty() || (quoted[a] && !cut)) command.push_back(std::move(kept));
    if (cut) break;
  }
  return command;
}

bool OpenAddress(const std::string& address, const std::vector<std::string>& opener) {
  if (!opener.empty()) {
    std::vector<std::string> argv = opener;
    argv.push_back(address);
    if (StartProgramWatched(argv, kOpenerGrace)) return true;
  }
  std::vector<std::string> handler = HtmlHandlerCommand();
  if (handler.empty()) return false;
  handler.push_back(address);
  return StartProgram(handler);
}

}  // namespace velunar::platform
