#pragma once

#include <string_view>

#include "app/settings.h"
#include "platform/files.h"

namespace velunar {

// Saves `bytes` as the results file of `settings`. In the user's data folder the folder
// is made first when it is missing; the program's own folder is never made.
platform::SaveResult SaveResultsFile(const Settings& settings, std::string_view bytes);

}  // namespace velunar
