#include "app/mention_index.h"

#include "app/mentions.h"
#include "base/text_ops.h"

namespace velunar {

void MentionIndex::CatchUp() {
  const std::size_t lastEnd = box_.find_last_of(" \r\n");
  if (lastEnd == std::string::npos || lastEnd < indexedTo_) return;
  // High bytes pair up from a character start, so the parity of the run of them before a
  // byte tells whether a character starts there.
  std::size_t highRun = 0;
  for (std::size_t pos = indexedTo_; pos < lastEnd; ++pos) {
    const char c = box_[pos];
    if (c == '@' && highRun % 2 == 0) {
      const std::size_t end = box_.find_first_of(" \r\n", pos + 1);
      ended_.emplace(box_, pos + 1, end - pos - 1);
    }
    highRun = IsLeadByte(c) ? highRun + 1 : 0;
  }
  indexedTo_ = lastEnd + 1;
}

bool MentionIndex::Holds(std::string_view name) {
  // A name with a space or a line break in it can span several indexed pieces.
  if (name.find_first_of(" \r\n") != std::string_view::npos) return HoldsMention(box_, name);
  CatchUp();
  if (ended_.find(std::string(name)) != ended_.end()) return true;
  // The text after the last break holds at most mentions that run to the end.
  return HoldsMention(std::string_view(box_).substr(indexedTo_), name);
}

}  // namespace velunar
