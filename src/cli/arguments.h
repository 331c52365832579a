#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/types.h"

namespace velunar::cli {

// `velunar-cli harvest FORUM --pages N [--start S] [--file PATH] [--output -]`, or
// `--help`, or `--version`. Every argument is system text, as the system hands it over:
// UTF-8 on Linux, the program's code page on Windows.
struct Arguments {
  enum class Action { kHarvest, kHelp, kVersion, kUsageError };

  Action action = Action::kUsageError;
  // kUsageError: what is wrong, naming the argument (program text).
  Text error;
  // kHarvest:
  std::string forum;
  int pages = 0;
  int start = 0;
  std::optional<std::string> file;  // instead of the results file of the build
  bool toStandardOutput = false;    // --output -
};

// An argument the system could not hand over as text (on Windows: UTF-16 with a lone
// surrogate) comes as this, which no real argument can be: program text holds no zero.
inline const std::string kNotText("\0", 1);

Arguments ParseArguments(const std::vector<std::string>& args);

}  // namespace velunar::cli
