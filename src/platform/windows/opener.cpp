#include "platform/opener.h"

#include <windows.h>
// After windows.h, which they build on.
#include <shellapi.h>
#include <shlwapi.h>

#include "platform/process.h"
#include "platform/windows/wide.h"

namespace velunar::platform {
namespace {

// The shell's "open" of the address, as a double click would.
bool ShellOpen(const std::string& address) {
  const std::wstring file = windows::Wide(address);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&info) != 0;
}

// The program registered for ".htm" files, started with the address as its one argument.
bool OpenWithPageHandler(const std::string& address) {
  DWORD size = 0;
  if (AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, L".htm", L"open", nullptr, &size) !=
          S_FALSE ||
      size == 0) {
    return false;
  }
  std::wstring program(size, L'\0');
  if (AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, L".htm", L"open", program.data(),
                        &size) != S_OK) {
    return false;
  }
  program.resize(program.find(L'\0'));
  return !program.empty() && StartProgram({windows::Narrow(program), address});
}

}  // namespace

bool OpenWithDesktopHandler(const std::string& address) {
  return ShellOpen(address) || OpenWithPageHandler(address);
}

}  // namespace velunar::platform
