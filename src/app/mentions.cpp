#include "app/mentions.h"

#include "base/text_ops.h"

namespace velunar {
namespace {

bool EndsMention(std::string_view text, std::size_t pos) {
  return pos == text.size() || text[pos] == ' ' || text[pos] == '\r' || text[pos] == '\n';
}

}  // namespace

bool HoldsMention(std::string_view box, std::string_view name) {
  std::string needle = "@";
  needle += name;
  std::size_t from = 0;
  while (from + needle.size() <= box.size()) {
    const std::size_t at = box.find(needle, from);
    if (at == std::string_view::npos) return false;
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
  // What the page appends starts with a space or CR, so a mention never spans the box and
  // it, unless the name itself holds a space or a line break.
  MentionIndex added;
  const auto present = [&](const Text& name) {
    if (name.find_first_of(" \r\n") != Text::npos)
      return HoldsMention(box.Box() + added.Box(), name);
    return box.Holds(name) || added.Holds(name);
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
