#include "platform/files.h"

namespace velunar::platform {
namespace {

class FileCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "file"; }
  std::string message(int) const override {
    return "not a regular file (a pipe, a device or the like)";
  }
};

}  // namespace

std::error_code make_error_code(FileError error) {
  static const FileCategory category;
  return {static_cast<int>(error), category};
}

}  // namespace velunar::platform
