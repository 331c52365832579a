#include "app/mentions.h"

#include <algorithm>
#include <cstring>

#include "base/text_ops.h"

namespace velunar {
namespace {

// Whether a mention starts in `box` and ends in `added`, which follows it. Its "@" then
// lies within the last name.size() bytes of the box, so only those are searched.
bool HoldsAcross(std::string_view box, std::string_view added, std::string_view name) {
  std::size_t from = box.size() - std::min(box.size(), name.size());
  // A byte that starts no character is the second half of the one before it.
  if (!IsCharStart(box, from)) --from;
  Text joined(box.substr(from));
  joined += added;
  return HoldsMention(joined, name);
}

}  // namespace

bool HoldsMention(std::string_view box, std::string_view name) {
  std::string needle = "@";
  needle += name;
  std::size_t from = 0;
  while (from + needle.size() <= box.size()) {
    const void* hit = memmem(box.data() + from, box.size() - from, needle.data(), needle.size());
    if (hit == nullptr) return false;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - box.data());
    if (EndsMention(box, at + needle.size()) && IsCharStart(box, at)) return true;
    from = at + 1;
  }
  return false;
}

Text MentionsToAppend(std::string_view box, const TextArray& names) {
  MentionIndex index{Text(box)};
  return MentionsToAppend(index, names);
}

Text MentionsToAppend(MentionIndex& box, const TextArray& names) {
  MentionIndex added;
  const auto present = [&](const Text& name) {
    if (box.Holds(name) || added.Holds(name)) return true;
    // What the page appends starts with a space or CR, so only a name that holds one of
    // the mention ends can start in the box and end in what the page appends.
    return name.find_first_of(kMentionEnds) != Text::npos &&
           HoldsAcross(box.Box(), added.Box(), name);
  };
  int lineCounter = 1;
  for (const Text& name : names) {
    const Text trimmed = TrimName(name);
    if (!trimmed.empty() && !present(trimmed)) {
      added.Append(" @");
      added.Append(trimmed);
      ++lineCounter;
    }
    if (lineCounter % 5 == 0) added.Append("\r\n");
  }
  return added.Box();
}

}  // namespace velunar
