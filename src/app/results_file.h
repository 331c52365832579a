#pragma once

#include <string_view>
#include <system_error>

#include "app/settings.h"
#include "platform/files.h"

namespace velunar {

// Why the results file cannot be saved where the system has no word for it.
enum class ResultsFileError {
  kNoUserDataFolder = 1,  // the user's data folder is asked for and no home is known
};
std::error_code make_error_code(ResultsFileError error);

// Saves `bytes` as the results file of `settings`. In the user's data folder the folder
// is made first when it is missing; the program's own folder is never made.
platform::SaveResult SaveResultsFile(const Settings& settings, std::string_view bytes);

}  // namespace velunar

template <>
struct std::is_error_code_enum<velunar::ResultsFileError> : std::true_type {};
