#include "app/mention_index.h"

#include "app/mentions.h"
#include "base/text_ops.h"

namespace velunar {

void MentionIndex::CatchUp() {
  // Each byte is looked at once: an "@" waits for the space, CR or LF that ends its head,
  // and the text after the last of those is left out of the index, as a mention there may
  // still grow.
  for (; scannedTo_ < box_.size(); ++scannedTo_) {
    const char c = box_[scannedTo_];
    // High bytes pair up from a character start, so the parity of the run of them before
    // a byte tells whether a character starts there.
    if (c == '@' && highRun_ % 2 == 0) {
      waitingAts_.push_back(scannedTo_);
    } else if (IsMentionEnd(c)) {
      for (const std::size_t at : waitingAts_) {
        const std::string_view head(box_.data() + at + 1, scannedTo_ - at - 1);
        auto found = heads_.find(head);
        const std::size_t previous = found == heads_.end() ? std::string::npos : found->second;
        if (found == heads_.end()) found = heads_.emplace(std::string(head), 0).first;
        ats_.push_back({at, previous});
        found->second = ats_.size() - 1;
      }
      waitingAts_.clear();
      indexedTo_ = scannedTo_ + 1;
    }
    highRun_ = IsLeadByte(c) ? highRun_ + 1 : 0;
  }
}

bool MentionIndex::Holds(std::string_view name) {
  CatchUp();
  const std::size_t headEnd = name.find_first_of(kMentionEnds);
  const auto head = heads_.find(name.substr(0, headEnd));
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
