#pragma once

#include <string>

namespace velunar::platform {

// The folder for the user's own data files, as the XDG base-directory rules name it:
// $XDG_DATA_HOME when it holds an absolute path, else the home folder ($HOME, else the
// password database) + "/.local/share". No trailing slash; empty when no home is known.
std::string UserDataDir();

}  // namespace velunar::platform
