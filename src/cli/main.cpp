// velunar-cli: the harvest without a window, on the results file of this build.

#include <string>
#include <vector>

#include "app/settings.h"
#include "base/charset.h"
#include "cli/arguments.h"
#include "cli/command_line.h"
#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/program_dir.h"

namespace {

using velunar::Text;
using velunar::platform::StdStream;

class SystemConsole : public velunar::cli::Console {
 public:
  std::error_code Out(const Text& text) override {
    return velunar::platform::WriteText(StdStream::kOut, text);
  }
  void Err(const Text& text) override { velunar::platform::WriteText(StdStream::kErr, text); }
  bool ErrIsTerminal() override { return velunar::platform::IsTerminal(StdStream::kErr); }
  int Interrupts() override { return interrupt_.Count(); }

 private:
  velunar::platform::InterruptCatcher interrupt_;
};

int Run(const std::vector<std::string>& args) {
  SystemConsole console;
  return velunar::cli::RunCommandLine(
      args, velunar::Settings::ForBuild(velunar::platform::ProgramDir()), console);
}

}  // namespace

#ifdef _WIN32
// The arguments in UTF-16, as the system keeps them, made program text.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::u16string arg(argv[i], argv[i] + std::wstring_view(argv[i]).size());
    // A lone surrogate would come out as "?", naming another forum or file.
    args.push_back(velunar::IsUtf16(arg) ? velunar::FromUtf16(arg, velunar::Charset::kProgram)
                                         : velunar::cli::kNotText);
  }
  return Run(args);
}
#else
// The arguments in UTF-8, as the system hands them over.
int main(int argc, char** argv) {
  return Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
