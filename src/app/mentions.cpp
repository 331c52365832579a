#include "app/mentions.h"

#include <vector>

#include "app/one_line_text.h"
#include "base/text_ops.h"

namespace velunar {

Text MentionName(std::string_view name) {
  Text shown = TrimName(name);
  // Through UTF-16 as a box holds it, so that bytes it would not give back as they are
  // (a sequence that is not valid in the code page) come out as it gives them back. A name
  // that is one line in that form already would come out as it went in.
  if (!IsOneLineText(shown)) shown = TrimName(OneLineText(shown));
  return shown;
}

bool HoldsMention(std::string_view box, std::string_view name) {
  // Knuth-Morris-Pratt on "@" + name, so that no text costs more than a pass over it:
  // a run of "@" in the box or the name holds an "@" + name at every byte.
  std::string needle = "@";
  needle += name;
  const std::size_t n = needle.size();
  // fallback[i]: the longest proper border of the needle's first i + 1 bytes.
  std::vector<std::size_t> fallback(n, 0);
  for (std::size_t i = 1, k = 0; i < n; ++i) {
    while (k > 0 && needle[i] != needle[k]) k = fallback[k - 1];
    if (needle[i] == needle[k]) ++k;
    fallback[i] = k;
  }
  for (std::size_t i = 0, k = 0; i < box.size(); ++i) {
    while (k > 0 && box[i] != needle[k]) k = fallback[k - 1];
    if (box[i] == needle[k]) ++k;
    if (k < n) continue;
    // The runs of high bytes before two matches never overlap, as each match starts with
    // "@", so looking back for a character start costs one pass in all.
    const std::size_t at = i + 1 - n;
    if (EndsMention(box, i + 1) && IsCharStart(box, at)) return true;
    k = fallback[k - 1];
  }
  return false;
}

Text MentionsToAppend(std::string_view box, const TextArray& names) {
  MentionIndex index{Text(box)};
  return AppendMentions(index, names);
}

Text AppendMentions(MentionIndex& box, const TextArray& names) {
  // Each mention goes into the box as it is found new, so that the later names of the page
  // are looked up in the one index, across the page's own mentions too.
  Text added;
  int lineCounter = 1;
  for (const Text& name : names) {
    const Text shown = MentionName(name);
    if (!shown.empty() && box.AddMention(shown)) {
      added += " @";
      added += shown;
      ++lineCounter;
    }
    if (lineCounter % 5 == 0) {
      box.Append("\r\n");
      added += "\r\n";
    }
  }
  return added;
}

}  // namespace velunar
