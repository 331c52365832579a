#pragma once

#include <string>
#include <vector>

#include "app/settings.h"
#include "cli/console.h"

namespace velunar::cli {

// How the program ends.
inline constexpr int kEveryPageGaveNames = 0;
inline constexpr int kSomePageGaveNone = 1;  // the end of the list included
inline constexpr int kUsageError = 2;
// The results file could not be read whole or saved, or standard output took not all.
inline constexpr int kFileFailed = 3;
inline constexpr int kInterrupted = 130;

// The whole command line after the program's name (system text, as ParseArguments takes
// it), run with `settings`: the harvest appends the new mentions to the results file with
// the window's rules, or writes them to standard output; progress, the run's message and
// every error go to standard error. Returns the exit code.
int RunCommandLine(const std::vector<std::string>& args, const Settings& settings,
                   Console& console);

}  // namespace velunar::cli
