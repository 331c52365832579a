#include "cli/shown_console.h"

#include "app/one_line_text.h"

namespace velunar::cli {

void ShownConsole::Out(const Text& text) {
  console_.Out(WithoutControls(text));
}

void ShownConsole::Err(const Text& text) {
  console_.Err(WithoutControls(text));
}

}  // namespace velunar::cli
