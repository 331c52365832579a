#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "app/mention_index.h"
#include "base/types.h"

namespace velunar {

// The bytes that end a mention: space, CR and LF; the end of the text ends one too.
inline bool IsMentionEnd(char c) {
  return c == ' ' || c == '\r' || c == '\n';
}

// Where the first byte of `text` that ends a mention is; npos when there is none.
inline std::size_t FirstMentionEnd(std::string_view text) {
  const auto end = std::find_if(text.begin(), text.end(), IsMentionEnd);
  return end == text.end() ? std::string_view::npos : static_cast<std::size_t>(end - text.begin());
}

// Whether a mention that runs up to `pos` of `text` ends there.
inline bool EndsMention(std::string_view text, std::size_t pos) {
  return pos == text.size() || IsMentionEnd(text[pos]);
}

// True when `box` holds "@" + `name` as a whole mention: the "@" where a character
// starts, the name followed by a space, CR, LF or the end of the box.
bool HoldsMention(std::string_view box, std::string_view name);

// A page's name as its mention holds it: trimmed (TrimName), made one line (OneLineText:
// each line break a space, every other control character, a tab too, U+FFFD), trimmed
// again. Every name of every source passes here on its way to the box: a mention never
// spans two lines nor steers a terminal, and a box gives back the name as it was
// appended, so the next run finds it present.
Text MentionName(std::string_view name);

// What one page adds to a box that holds `box`: " @" + MentionName(name) for every name
// not yet present (earlier names of the page count as present for later ones), and
// CR LF whenever the page's line counter, which starts at 1 and counts appended names,
// stands at a multiple of 5 after a name, appended or not.
Text MentionsToAppend(std::string_view box, const TextArray& names);

// The same for the box that `box` indexes, appending them to it as well.
Text AppendMentions(MentionIndex& box, const TextArray& names);

}  // namespace velunar
