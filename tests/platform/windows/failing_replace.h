#pragma once

// A replace step for SaveWholeFile that fails as ReplaceFileW is documented to, leaving the
// files as the documentation says, with other programs holding some of them.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/windows/replace_step.h"
#include "platform/windows/wide.h"

namespace velunar::test {

class FailingReplace {
 public:
  enum class Old { kUnchanged, kGone, kUnderBackupName };
  struct Failure {
    DWORD error;
    Old old;  // what the step does to the old file
    bool tempHeld;
    bool backupHeld;
  };

  // In place of the real step for the life of the object.
  explicit FailingReplace(Failure failure)
      : old_(std::exchange(
            platform::windows::SaveReplaceStep(),
            [this, failure](const std::wstring& replaced, const std::wstring& replacement,
                            const std::wstring& backup) {
              return Fail(failure, replaced, replacement, backup);
            })) {}
  ~FailingReplace() { platform::windows::SaveReplaceStep() = std::move(old_); }
  FailingReplace(const FailingReplace&) = delete;
  FailingReplace& operator=(const FailingReplace&) = delete;

  // The names the step was given for the new content and the old file, without their
  // folder.
  const std::string& tempName() const { return tempName_; }
  const std::string& backupName() const { return backupName_; }

  // Lets go of the held files.
  void Release() { held_.clear(); }

 private:
  static std::string NameOf(const std::wstring& path) {
    return platform::windows::Narrow(path.substr(path.rfind(L'\\') + 1));
  }
  // Holds `path` open as another program might (a virus scanner, a sync client), letting
  // others read and write it but not rename or delete it.
  void Hold(const std::wstring& path) {
    held_.emplace_back(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  bool Fail(const Failure& failure, const std::wstring& replaced, const std::wstring& replacement,
            const std::wstring& backup) {
    tempName_ = NameOf(replacement);
    backupName_ = NameOf(backup);
    if (failure.old == Old::kGone) DeleteFileW(replaced.c_str());
    if (failure.old == Old::kUnderBackupName) MoveFileExW(replaced.c_str(), backup.c_str(), 0);
    if (failure.tempHeld) Hold(replacement);
    if (failure.backupHeld) Hold(backup);
    SetLastError(failure.error);
    return false;
  }

  std::string tempName_;
  std::string backupName_;
  std::vector<platform::windows::Handle> held_;
  platform::windows::ReplaceStep old_;
};

}  // namespace velunar::test
