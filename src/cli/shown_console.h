#pragma once

#include "cli/console.h"

namespace velunar::cli {

// The console as the command line writes to it: every control character in its texts but
// LF and CR, which it makes itself for its lines and its progress line, becomes U+FFFD,
// so that no text from outside (a name, the forum's message, an argument echoed back)
// can steer a terminal.
class ShownConsole : public Console {
 public:
  explicit ShownConsole(Console& console) : console_(console) {}

  std::error_code Out(const Text& text) override;
  void Err(const Text& text) override;
  bool ErrIsTerminal() override { return console_.ErrIsTerminal(); }
  int Interrupts() override { return console_.Interrupts(); }

 private:
  Console& console_;
};

}  // namespace velunar::cli
