// Started by the Windows process and opener tests. Its arguments, as the C runtime split
// them from the command line, in the program's code page:
//   record FILE ARGS...   writes "[arg]" for each of ARGS to FILE, then creates FILE.done
//   append FILE ARGS...   appends "[arg]" for each of ARGS and a line feed to FILE, as the
//                         recorder of tests/support does
//   command-line FILE ... writes its command line as it was given, unsplit, to FILE, then
//                         creates FILE.done
//   print ARGS...         writes each of ARGS and a line feed to standard output
//   stderr TEXT           writes TEXT to standard error
//   exit N                ends with status N
//   pid FILE              writes its process id to FILE, then waits a minute
//   program-dir           writes ProgramDir() to standard output
// Started with anything else, it records all its arguments to the file named by
// VELUNAR_TEST_CHILD_RECORD (as a registered handler is started, with the address alone).

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/charset.h"
#include "platform/program_dir.h"

namespace {

std::string Narrow(const wchar_t* text) {
  const std::wstring wide(text);
  return velunar::FromUtf16(std::u16string(wide.begin(), wide.end()), velunar::Charset::kProgram);
}

// Writes `content` to `file`, then creates FILE.done to say it is whole.
void Report(const std::string& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
  std::ofstream(file + ".done", std::ios::binary);
}

std::string Bracketed(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) out += "[" + a + "]";
  return out;
}

void Record(const std::string& file, const std::vector<std::string>& args) {
  Report(file, Bracketed(args));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Bytes as they are, no line feed made CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Narrow(argv[i]));
  const std::string mode = args.empty() ? "" : args[0];
  if (mode == "record" && args.size() >= 2) {
    Record(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  } else if (mode == "append" && args.size() >= 2) {
    // One write, the line feed last: a reader never counts a line that is not whole.
    std::ofstream(args[1], std::ios::binary | std::ios::app)
        << Bracketed(std::vector<std::string>(args.begin() + 2, args.end())) + "\n";
  } else if (mode == "command-line" && args.size() >= 2) {
    Report(args[1], Narrow(GetCommandLineW()));
  } else if (mode == "print") {
    for (std::size_t i = 1; i < args.size(); ++i) std::printf("%s\n", args[i].c_str());
  } else if (mode == "stderr" && args.size() == 2) {
    std::fprintf(stderr, "%s\n", args[1].c_str());
  } else if (mode == "exit" && args.size() == 2) {
    return std::atoi(args[1].c_str());
  } else if (mode == "pid" && args.size() == 2) {
    std::ofstream(args[1], std::ios::binary) << GetCurrentProcessId();
    Sleep(60'000);
  } else if (mode == "program-dir") {
    std::printf("%s", velunar::platform::ProgramDir().c_str());
  } else if (const char* file = std::getenv("VELUNAR_TEST_CHILD_RECORD")) {
    Record(file, args);
  } else {
    return 2;
  }
  return 0;
}
