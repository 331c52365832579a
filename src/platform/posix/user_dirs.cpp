/*
 * Works out the user's data folder from the environment, falling back to .local/share in the home
 * folder, which comes from HOME or else the user database.
 */
#include "platform/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace velunar::platform {
namespace {

// An absolute path from the environment; relative values are to be ignored.
std::string AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::string HomeDir() {
  std::string home = AbsoluteFromEnv("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // A user without an entry is no error: the call returns 0 and leaves `found` null.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    home = found->pw_dir;
  }
  return home;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string UserDataDir() {
  const std::string dataHome = AbsoluteFromEnv("XDG_DATA_HOME");
  if (!dataHome.empty()) return WithoutTrailingSlashes(dataHome);
  const std::string home = WithoutTrailingSlashes(HomeDir());
  if (home.empty()) return {};
  // For the home "/" this gives "/.local/share" rather than a path with two leading slashes.
  return (home == "/" ? "" : home) + "/.local/share";
}

}  // namespace velunar::platform
