#include "cli/shown_console.h"

#include "app/one_line_text.h"

namespace velunar::cli {

std::error_code ShownConsole::Out(const Text& text) {
  return console_.Out(WithoutControls(text));
}

void ShownConsole::Err(const Text& text) {
  console_.Err(WithoutControls(text));
}

}  // namespace velunar::cli
