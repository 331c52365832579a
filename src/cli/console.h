#pragma once

#include <system_error>

#include "base/types.h"

namespace velunar::cli {

// What the command line needs of its process: standard output and standard error, and the
// user's interrupt. The program's own goes to the system's console; tests record.
class Console {
 public:
  virtual ~Console() = default;

  // Program text whose lines end in LF; standard output says why it took not all of it.
  virtual std::error_code Out(const Text& text) = 0;
  virtual void Err(const Text& text) = 0;
  virtual bool ErrIsTerminal() = 0;
  // How often the user has asked the program to stop (Ctrl+C).
  virtual int Interrupts() = 0;
};

}  // namespace velunar::cli
