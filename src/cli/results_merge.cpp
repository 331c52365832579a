#include "cli/results_merge.h"

#include "app/mention_index.h"
#include "app/mentions.h"

namespace velunar::cli {

TextArray MentionsIn(std::string_view piece) {
  TextArray names;
  std::size_t at = 0;
  while (at < piece.size()) {
    if (piece.substr(at).starts_with("\r\n")) {
      at += 2;
      continue;
    }
    // Each name starts after " @" and runs to the next " @" or line break.
    if (piece.substr(at).starts_with(" @")) at += 2;
    std::size_t end = at;
    while (end < piece.size() && !piece.substr(end).starts_with(" @") &&
           !piece.substr(end).starts_with("\r\n")) {
      ++end;
    }
    if (end > at) names.emplace_back(piece.substr(at, end - at));
    at = end;
  }
  return names;
}

Text MergedAddition(const Text& held, const Text& fresh, const std::vector<Text>& pieces) {
  Text added;
  if (fresh == held) {
    for (const Text& piece : pieces) added += piece;
    return added;
  }
  MentionIndex box(fresh);
  for (const Text& piece : pieces) added += AppendMentions(box, MentionsIn(piece));
  return added;
}

}  // namespace velunar::cli
