#include "app/mention_index.h"

#include "app/mentions.h"
#include "base/text_ops.h"

namespace velunar {

void MentionIndex::CatchUp() {
  const std::size_t lastEnd = box_.find_last_of(kMentionEnds);
  if (lastEnd == std::string::npos || lastEnd < indexedTo_) return;
  // High bytes pair up from a character start, so the parity of the run of them before a
  // byte tells whether a character starts there.
  std::size_t highRun = 0;
  for (std::size_t pos = indexedTo_; pos < lastEnd; ++pos) {
    const char c = box_[pos];
    if (c == '@' && highRun % 2 == 0) {
      const std::size_t end = box_.find_first_of(kMentionEnds, pos + 1);
      const auto [head, added] =
          heads_.try_emplace(box_.substr(pos + 1, end - pos - 1), ats_.size());
      ats_.push_back({pos, added ? std::string::npos : head->second});
      head->second = ats_.size() - 1;
    }
    highRun = IsLeadByte(c) ? highRun + 1 : 0;
  }
  indexedTo_ = lastEnd + 1;
}

bool MentionIndex::Holds(std::string_view name) {
  CatchUp();
  const std::size_t headEnd = name.find_first_of(kMentionEnds);
  const auto head = heads_.find(std::string(name.substr(0, headEnd)));
  if (headEnd == std::string_view::npos) {
    if (head != heads_.end()) return true;
    // The text after the last break holds at most mentions that run to the end.
    return HoldsMention(std::string_view(box_).substr(indexedTo_), name);
  }
  // A name with a space or a line break in it starts where its head does; the text after
  // the last break holds none of those.
  if (head == heads_.end()) return false;
  for (std::size_t at = head->second; at != std::string::npos; at = ats_[at].previous) {
    const std::size_t from = ats_[at].pos + 1;
    if (box_.compare(from, name.size(), name) == 0 && EndsMention(box_, from + name.size()))
      return true;
  }
  return false;
}

}  // namespace velunar
