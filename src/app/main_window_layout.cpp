/*
 * Finds a control's position in kMainWindowControls by a linear search, either by name or by role.
 */
#include "app/main_window_layout.h"

#include <algorithm>
#include <iterator>

namespace velunar {

std::optional<std::size_t> MainWindowControlIndex(std::u16string_view name) {
  const auto it = std::find_if(std::begin(kMainWindowControls), std::end(kMainWindowControls),
                               [name](const ControlLayout& c) { return c.name == name; });
  if (it == std::end(kMainWindowControls)) return std::nullopt;
  return static_cast<std::size_t>(it - std::begin(kMainWindowControls));
}

// Gives the first match: kProgress is at 6, and kStaticText, which two labels share, gives 0. A
// role without an entry would give the table's size, one past its end.
std::size_t MainWindowControlIndex(ControlRole role) {
  const auto it = std::find_if(std::begin(kMainWindowControls), std::end(kMainWindowControls),
                               [role](const ControlLayout& c) { return c.role == role; });
  return static_cast<std::size_t>(it - std::begin(kMainWindowControls));
}

}  // namespace velunar
