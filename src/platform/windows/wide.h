#pragma once

// What the Windows half of the platform layer shares: the program's strings (GB18030 bytes)
// as the UTF-16 the W functions take, paths in their long form, and the system's words for
// an error code.

#include <windows.h>

#include <string>
#include <string_view>
#include <system_error>

namespace velunar::platform::windows {

std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

// The absolute form of `path` with the "\\?\" prefix, so that neither MAX_PATH nor the
// old name rules apply; "/" becomes "\". Empty when the system cannot make it absolute.
std::wstring LongPath(const std::string& path);

// `error`, a system error code, as an error_code.
inline std::error_code SystemError(DWORD error) {
  return {static_cast<int>(error), std::system_category()};
}

// The system's message for `error`, without the trailing line break and full stop.
std::string SystemMessage(DWORD error);

// Closes a handle when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : handle_(other.Release()) {}
  Handle& operator=(Handle&& other) noexcept {
    Close();
    handle_ = other.Release();
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  // Gives the handle up without closing it.
  HANDLE Release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  // Closes now and reports whether the close worked.
  bool Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle == INVALID_HANDLE_VALUE || handle == nullptr || CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

}  // namespace velunar::platform::windows
