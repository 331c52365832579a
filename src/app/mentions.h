#pragma once

#include <string_view>

#include "app/mention_index.h"
#include "base/types.h"

namespace velunar {

// True when `box` holds "@" + `name` as a whole mention: the "@" where a character
// starts, the name followed by a space, CR, LF or the end of the box.
bool HoldsMention(std::string_view box, std::string_view name);

// What one page adds to a box that holds `box`: " @" + the trimmed name for every name
// not yet present (earlier names of the page count as present for later ones), and
// CR LF whenever the page's line counter, which starts at 1 and counts appended names,
// stands at a multiple of 5 after a name, appended or not.
Text MentionsToAppend(std::string_view box, const TextArray& names);

// The same for the box that `box` indexes; `box` itself is left as it was.
Text MentionsToAppend(MentionIndex& box, const TextArray& names);

}  // namespace velunar
