#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velunar::platform {

// Every function here starts the program argv[0], looked up on PATH, with the other
// members as its arguments: an argument list, never a command line for a shell. The
// program inherits the current directory, the environment and descriptors 0 to 2 only.

// Starts the program without waiting for it to end; it is reaped in the background when it
// ends. On Windows it first waits, at most one second, until the program is ready for
// input. False when it cannot be started.
bool StartProgram(const std::vector<std::string>& argv);

// Starts the program and gives it up to `grace` to fail: false when it cannot be started
// or when it ends within `grace` with a non-zero status or by a signal. A program still
// running after `grace` counts as started and is reaped in the background.
bool StartProgramWatched(const std::vector<std::string>& argv, std::chrono::milliseconds grace);

// Runs the program to its end and gives what it wrote to its standard output; nullopt when
// it cannot be started or does not end with status 0 within `limit` (then it is killed).
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv,
                                        std::chrono::milliseconds limit);

}  // namespace velunar::platform
