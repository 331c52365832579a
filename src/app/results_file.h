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

// The results file as the program shows it.
struct ResultsText {
  enum class State {
    kWhole,       // read whole, every byte shown
    kMissing,     // no file: nothing to show, nothing to lose
    kUnreadable,  // there, and nothing of it could be read
    kPartial,     // read only in part, or not every byte of it can be shown
  };

  // Whether the text holds all the file held, so that writing it loses nothing.
  bool Whole() const { return state == State::kWhole || state == State::kMissing; }

  State state = State::kMissing;
  // What could be read and shown, in the program's code page; no zero byte.
  Text text;
  // Why not all of it (program text); empty when Whole().
  Text reason;
  // The file as it was read.
  platform::FileStamp stamp;
};

// Reads and decodes the file at `path`: in the program's code page, or in UTF-8 or UTF-16
// when it starts with that byte-order mark (as Windows editors write them). A zero byte, or
// bytes that are no text of the encoding the mark names, make it kPartial; anything that is
// not a regular file is refused.
ResultsText ReadResultsText(const std::string& path);
// The same for the results file of `settings`.
ResultsText ReadResultsFile(const Settings& settings);

// Saves `bytes` as the results file of `settings`. In the user's data folder the folder
// is made first when it is missing; the program's own folder is never made.
platform::SaveResult SaveResultsFile(const Settings& settings, std::string_view bytes);

// Whether SaveResultsFile would start (platform::CheckSavable), its folder in the user's
// data made first as that save makes it.
std::error_code CheckResultsFileSavable(const Settings& settings);

// What the user is told when the results file at `path` could not be read whole or saved:
// the path and the reason; a save that failed half way also says why the old content
// could not be put back, and names the files that now hold the contents.
Text ReadFailedMessage(const std::string& path, const ResultsText& read);
Text SaveFailedMessage(const std::string& path, const platform::SaveResult& saved);

}  // namespace velunar

template <>
struct std::is_error_code_enum<velunar::ResultsFileError> : std::true_type {};
