#include "cli/arguments.h"

#include <charconv>
#include <map>
#include <string_view>

#include "app/program_text.h"
#include "base/charset.h"

namespace velunar::cli {
namespace {

Arguments Only(Arguments::Action action) {
  Arguments parsed;
  parsed.action = action;
  return parsed;
}

Arguments UsageError(const Text& error) {
  Arguments parsed = Only(Arguments::Action::kUsageError);
  parsed.error = error;
  return parsed;
}

// An argument as the message quotes it.
Text Quoted(std::string_view arg) {
  if (arg == kNotText) return "\"?\"";
  Text quoted = "\"";
  quoted += SystemText(arg);
  quoted += '"';
  return quoted;
}

// A whole 32-bit number written in decimal with an optional minus and nothing else.
std::optional<int> WholeNumber(std::string_view text) {
  // from_chars takes no leading space or plus sign and reports overflow, so "+5" and "2147483648"
  // fail. The end check refuses "12a", where parsing stops after 12.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

Arguments ParseArguments(const std::vector<std::string>& args) {
  bool version = false;
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") return Only(Arguments::Action::kHelp);
    version = version || arg == "--version";
  }
  if (version) {
    if (args.size() == 1) return Only(Arguments::Action::kVersion);
    const std::string& extra = args[0] == "--version" ? args[1] : args[0];
    return UsageError(ProgramText("多余的参数 ") + Quoted(extra));
  }
  if (args.empty()) return UsageError(ProgramText("缺少命令"));
  if (args[0] != "harvest") return UsageError(ProgramText("不认识的命令 ") + Quoted(args[0]));

  std::map<std::string, std::optional<std::string>> options = {
      {"--pages", {}}, {"--start", {}}, {"--file", {}}, {"--output", {}}};
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name=value" or "--name value"; the value may start with "-" (a negative start).
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const auto option = options.find(name);
    if (option == options.end()) return UsageError(ProgramText("不认识的选项 ") + Quoted(name));
    if (option->second) return UsageError(SystemText(name) + ProgramText(" 给了两次"));
    if (equals != std::string::npos) {
      option->second = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      option->second = args[++i];
    } else {
      return UsageError(SystemText(name) + ProgramText(" 缺少值"));
    }
  }

  Arguments parsed;
  if (operands.empty()) return UsageError(ProgramText("缺少吧名"));
  if (operands.size() > 1) return UsageError(ProgramText("多余的参数 ") + Quoted(operands[1]));
  parsed.forum = operands[0];
  if (parsed.forum.empty()) return UsageError(ProgramText("吧名是空的"));
#ifdef _WIN32
  if (parsed.forum == kNotText) return UsageError(ProgramText("吧名不是有效的 UTF-16 文本"));
#else
  if (!IsUtf8(parsed.forum)) return UsageError(ProgramText("吧名不是有效的 UTF-8 文本"));
#endif

  const std::optional<std::string>& pages = options["--pages"];
  if (!pages) return UsageError(ProgramText("缺少 --pages"));
  const std::optional<int> pageCount = WholeNumber(*pages);
  if (!pageCount || *pageCount < 1) {
    return UsageError(ProgramText("--pages 要一个从1起的整数，不是 ") + Quoted(*pages));
  }
  parsed.pages = *pageCount;

  if (const std::optional<std::string>& start = options["--start"]) {
    const std::optional<int> value = WholeNumber(*start);
    if (!value) {
      return UsageError(ProgramText("--start 要一个32位的整数，不是 ") + Quoted(*start));
    }
    parsed.start = *value;
  }
  if (const std::optional<std::string>& output = options["--output"]) {
    if (*output != "-") {
      return UsageError(ProgramText("--output 只接受 -（标准输出），不是 ") + Quoted(*output));
    }
    parsed.toStandardOutput = true;
  }
  parsed.file = options["--file"];
  if (parsed.file && parsed.file->empty()) return UsageError(ProgramText("--file 是空的"));
  if (parsed.file == kNotText) return UsageError(ProgramText("--file 不是有效的文本"));
  parsed.action = Arguments::Action::kHarvest;
  return parsed;
}

}  // namespace velunar::cli
