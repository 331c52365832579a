#pragma once

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>

#ifdef _WIN32
#include "base/charset.h"
#endif

namespace velunar::test {

// A path as the program holds it (bytes on Linux, its own code page on Windows) in the form
// the system's file functions take.
inline std::filesystem::path NativePath(const std::string& path) {
#ifdef _WIN32
  return ToUtf16(path, Charset::kProgram);
#else
  return path;
#endif
}

// Names of the entries in the directory `path`, hidden ones included.
inline std::set<std::string> DirectoryEntries(const std::string& path) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

// A fresh directory under the system's temporary folder, removed with all it holds.
class TempDir {
 public:
  TempDir() {
#ifdef _WIN32
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const auto dir = std::filesystem::temp_directory_path() /
                       ("velunar-" + std::to_string(random() % 1'000'000'000));
      std::error_code error;
      if (std::filesystem::create_directory(dir, error)) path_ = dir.string();
    }
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "velunar-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
#endif
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const {
    return path_;
  }
  std::string operator/(std::string_view name) const {
    return path_ + "/" + std::string(name);
  }

  std::set<std::string> Entries() const {
    return DirectoryEntries(path_);
  }

 private:
  std::string path_;
};

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream(NativePath(path), std::ios::binary | std::ios::trunc)
      .write(bytes.data(), bytes.size());
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifndef _WIN32
// Writes an executable shell script (for tests only: the program never uses a shell).
inline void WriteScript(const std::string& path, std::string_view body) {
  WriteBytes(path, "#!/bin/sh\n" + std::string(body) + "\n");
  ::chmod(path.c_str(), 0755);
}
#endif

}  // namespace velunar::test
