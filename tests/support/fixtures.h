#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace velunar::test {

// The shared test data file `name`, whole; nullopt when it is not there (tests then skip).
inline std::optional<std::string> ReadFixture(const std::string& name) {
  std::ifstream file(std::filesystem::path(VELUNAR_FIXTURES_DIR) / name, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline constexpr const char* kRealPage = "tieba-forum-page-utf8.html";

}  // namespace velunar::test
