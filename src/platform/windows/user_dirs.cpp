#include "platform/user_dirs.h"

#include <shlobj.h>
#include <windows.h>

#include "platform/windows/wide.h"

namespace velunar::platform {

std::string UserDataDir() {
  // The roaming application-data folder is where a user's own program data belongs.
  PWSTR path = nullptr;
  std::string dir;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path) == S_OK) {
    dir = windows::Narrow(path);
  }
  CoTaskMemFree(path);
  return dir;
}

}  // namespace velunar::platform
