#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "app/settings.h"
#include "base/types.h"
#include "platform/files.h"

namespace velunar {

// Why the results file cannot be read or saved where the system has no word for it.
enum class ResultsFileError {
  kNoUserDataFolder = 1,  // the user's data folder is asked for and no home is known
};
std::error_code make_error_code(ResultsFileError error);

// Reads the results file of `settings`; a missing file reads as empty.
platform::ReadResult ReadResultsFile(const Settings& settings);

// Saves `bytes` as the results file of `settings`. In the user's data folder the folder
// is made first when it is missing; the program's own folder is never made.
platform::SaveResult SaveResultsFile(const Settings& settings, std::string_view bytes);

// What the user is told when the results file at `path` could not be read or saved: the
// path and the system's reason; a save that failed half way also says why the old content
// could not be put back, and names the files that now hold the contents.
Text ReadFailedMessage(const std::string& path, const platform::ReadResult& read);
Text SaveFailedMessage(const std::string& path, const platform::SaveResult& saved);

}  // namespace velunar

template <>
struct std::is_error_code_enum<velunar::ResultsFileError> : std::true_type {};
