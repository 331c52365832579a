#pragma once

#include <string_view>
#include <system_error>

namespace velunar::platform {

// The process's standard output and standard error.
enum class StdStream { kOut, kErr };

// Whether `stream` goes to a terminal (on Windows: a console).
bool IsTerminal(StdStream stream);

// Writes program text whose lines end in LF to `stream` as the system shows text: UTF-8
// on Linux; on Windows the console's own Unicode output when the stream is a console, else
// UTF-8 with CR LF. The system's reason when the text could not be written whole.
std::error_code WriteText(StdStream stream, std::string_view text);

}  // namespace velunar::platform
