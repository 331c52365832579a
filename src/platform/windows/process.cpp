#include "platform/process.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/wide.h"

namespace velunar::platform {
namespace {

using Clock = std::chrono::steady_clock;
using windows::Handle;

// Adds `arg` to a command line so that the C runtime's splitting gives it back whole:
// always in quotes, a backslash before each quote, and the backslashes that come before a
// quote (or the closing one) doubled. Always, since not every program splits as the C
// runtime does: explorer.exe also splits its command line at commas, outside quotes.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The command line for `argv`, or empty when it cannot be one: no program, or a zero
// character, which would cut it short. The program name is split by other rules (it ends
// at the next quote), so it is only put in quotes, and cannot hold one.
std::wstring CommandLine(const std::vector<std::string>& argv) {
  if (argv.empty() || argv.front().empty()) return {};
  std::wstring line;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (argv[i].find('\0') != std::string::npos) return {};
    const std::wstring arg = windows::Wide(argv[i]);
    if (i == 0) {
      if (arg.find(L'"') != std::wstring::npos) return {};
      line += L'"' + arg + L'"';
    } else {
      line += L' ';
      AppendQuoted(line, arg);
    }
  }
  return line;
}

// Starts `argv` directly (never through cmd.exe); the program is looked up as
// CreateProcessW does, PATH last. The returned handle is empty when it could not start.
Handle Start(const std::vector<std::string>& argv, STARTUPINFOEXW* withHandles = nullptr) {
  std::wstring line = CommandLine(argv);
  if (line.empty()) return Handle();
  STARTUPINFOEXW plain{};
  plain.StartupInfo.cb = sizeof plain.StartupInfo;
  STARTUPINFOEXW* info = withHandles != nullptr ? withHandles : &plain;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, withHandles != nullptr,
                      withHandles != nullptr ? EXTENDED_STARTUPINFO_PRESENT : 0, nullptr, nullptr,
                      &info->StartupInfo, &process)) {
    return Handle();
  }
  CloseHandle(process.hThread);
  return Handle(process.hProcess);
}

// The exit code when the process ended before `deadline`.
std::optional<DWORD> WaitUntil(HANDLE process, Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  const auto ms = static_cast<DWORD>(std::clamp<long long>(left.count(), 0, INFINITE - 1));
  if (WaitForSingleObject(process, ms) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 1;
  GetExitCodeProcess(process, &code);
  return code;
}

// An inheritable copy of one of our standard handles, for the child; empty when we have
// none.
Handle InheritableCopy(DWORD which) {
  const HANDLE own = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (own == nullptr || own == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return Handle();
  }
  return Handle(copy);
}

}  // namespace

bool StartProgram(const std::vector<std::string>& argv) {
  const Handle process = Start(argv);
  if (!process) return false;
  // The new program gets up to a second to bring its window up before ours go on (a
  // message box shown at the same moment would open behind it). A program without a
  // message queue is not waited for.
  WaitForInputIdle(process.get(), 1000);
  return true;
}

bool StartProgramWatched(const std::vector<std::string>& argv, std::chrono::milliseconds grace) {
  const Handle process = Start(argv);
  if (!process) return false;
  const std::optional<DWORD> code = WaitUntil(process.get(), Clock::now() + grace);
  return !code || *code == 0;
}

std::optional<std::string> RunForOutput(const std::vector<std::string>& argv,
                                        std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return std::nullopt;
  Handle reader(readEnd);
  Handle writer(writeEnd);
  SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);
  const Handle input = InheritableCopy(STD_INPUT_HANDLE);
  const Handle errors = InheritableCopy(STD_ERROR_HANDLE);

  // The child inherits these handles and no other, even when another thread has made an
  // inheritable handle at the same time.
  std::vector<HANDLE> inherited{writer.get()};
  if (input) inherited.push_back(input.get());
  if (errors) inherited.push_back(errors.get());
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributes(size);
  STARTUPINFOEXW info{};
  info.StartupInfo.cb = sizeof info;
  info.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  info.StartupInfo.hStdInput = input ? input.get() : nullptr;
  info.StartupInfo.hStdOutput = writer.get();
  info.StartupInfo.hStdError = errors ? errors.get() : nullptr;
  info.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  if (!InitializeProcThreadAttributeList(info.lpAttributeList, 1, 0, &size)) return std::nullopt;
  const bool listed = UpdateProcThreadAttribute(
      info.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
      inherited.size() * sizeof(HANDLE), nullptr, nullptr);
  const Handle process = listed ? Start(argv, &info) : Handle();
  DeleteProcThreadAttributeList(info.lpAttributeList);
  writer.Close();
  if (!process) return std::nullopt;

  // Reads until the pipe breaks (every writer is gone) or the time is up.
  std::string output;
  while (Clock::now() < deadline) {
    DWORD available = 0;
    if (!PeekNamedPipe(reader.get(), nullptr, 0, nullptr, &available, nullptr)) break;
    if (available == 0) {
      Sleep(5);
      continue;
    }
    const std::size_t used = output.size();
    output.resize(used + available);
    DWORD n = 0;
    const bool read = ReadFile(reader.get(), output.data() + used, available, &n, nullptr);
    output.resize(used + n);
    if (!read) break;
  }
  const std::optional<DWORD> code = WaitUntil(process.get(), deadline);
  if (!code) {
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), INFINITE);
    return std::nullopt;
  }
  if (*code != 0) return std::nullopt;
  return output;
}

}  // namespace velunar::platform
