#include "app/mentions.h"

#include <cstring>

#include "text/text_ops.h"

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
    const void* hit = memmem(box.data() + from, box.size() - from, needle.data(), needle.size());
    if (hit == nullptr) return false;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - box.data());
    if (EndsMention(box, at + needle.size()) && IsCharStart(box, at)) return true;
    from = at + 1;
  }
  return false;
}

Text MentionsToAppend(std::string_view box, const TextArray& names) {
  Text combined(box);
  const std::size_t boxSize = combined.size();
  int lineCounter = 1;
  for (const Text& name : names) {
    const Text trimmed = TrimName(name);
    if (!trimmed.empty() && !HoldsMention(combined, trimmed)) {
      combined += " @";
      combined += trimmed;
      ++lineCounter;
    }
    if (lineCounter % 5 == 0) combined += "\r\n";
  }
  return combined.substr(boxSize);
}

}  // namespace velunar
