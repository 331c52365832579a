#include "platform/posix/desktop_entry.h"

#include <string_view>

#include "base/text_ops.h"

namespace velunar::platform {
namespace {

std::string_view Trimmed(std::string_view s) {
  return TrimAscii(s, " \t\r\n");
}

// The value of the Exec key in the [Desktop Entry] group, with the escapes of a string
// value (\s \n \t \r \\) resolved.
std::string ExecValue(const std::string& entry) {
  bool inMainGroup = false;
  std::string_view rest = entry;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = Trimmed(rest.substr(0, end));
    // The last line may lack a line feed; `rest` then becomes empty, which ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.starts_with('[')) {
      // Any other group header turns this off, so an Exec key in an action's group is passed over.
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    const auto eq = line.find('=');
    // The whole key is compared, so "TryExec=a" does not count, while "Exec = a" does.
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
          // An unknown escape keeps its backslash: \" reaches SplitArguments unchanged and gives a
          // plain quote there when it stands inside quotes.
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
        // `quoted` grows in step with `args`, so the same index serves both.
        quoted.push_back(wasQuoted);
        current.clear();
        inArg = wasQuoted = false;
      }
    } else if (c == '"') {
      // The quote itself starts an argument, so "" gives an empty one; quotes inside a word join
      // it: a"b c"d becomes the single argument ab cd.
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
    // An argument that was only a dropped code, such as %i, vanishes, but a quoted empty one
    // stays. With --url=%u the part --url= is kept and the list ends there.
    if (!kept.empty() || (quoted[a] && !cut)) command.push_back(std::move(kept));
    if (cut) break;
  }
  return command;
}

}  // namespace velunar::platform
