#include "app/mention_index.h"

#include <algorithm>
#include <functional>

#include "app/mentions.h"
#include "base/text_ops.h"

namespace velunar {

std::size_t MentionIndex::HeadHash(std::string_view head) {
  return std::hash<std::string_view>{}(head);
}

std::string_view MentionIndex::HeadAt(std::size_t at) const {
  return std::string_view(box_).substr(ats_[at].pos + 1, ats_[at].headLength);
}

std::size_t MentionIndex::FindSlot(std::string_view head, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const auto tag = static_cast<std::uint32_t>(hash);
  std::size_t i = hash & mask;
  while (slots_[i].at != 0 && (slots_[i].tag != tag || HeadAt(slots_[i].at - 1) != head)) {
    i = (i + 1) & mask;
  }
  return i;
}

void MentionIndex::Reserve(std::size_t count) {
  // At most half the slots are taken, so that a probe mostly ends at the first.
  std::size_t size = std::max<std::size_t>(64, slots_.size());
  while ((heads_ + count) * 2 > size) size *= 2;
  if (size == slots_.size()) return;
  std::vector<Slot> old(size);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.at == 0) continue;
    std::size_t i = slot.tag & (size - 1);
    while (slots_[i].at != 0) i = (i + 1) & (size - 1);
    slots_[i] = slot;
  }
}

void MentionIndex::Index(std::size_t pos, std::size_t headLength, std::size_t hash) {
  Slot& slot = slots_[FindSlot(std::string_view(box_.data() + pos + 1, headLength), hash)];
  ats_.push_back({pos, static_cast<std::uint32_t>(headLength), slot.at});
  if (slot.at == 0) ++heads_;
  slot = {static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(ats_.size())};
}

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
      for (const std::size_t at : waitingAts_) found_.push_back({at, scannedTo_ - at - 1, 0});
      waitingAts_.clear();
      indexedTo_ = scannedTo_ + 1;
    }
    highRun_ = IsLeadByte(c) ? highRun_ + 1 : 0;
  }
  if (found_.empty()) return;
  Reserve(found_.size());
  for (Found& head : found_) {
    head.hash = HeadHash(std::string_view(box_.data() + head.pos + 1, head.headLength));
    __builtin_prefetch(&slots_[head.hash & (slots_.size() - 1)]);
  }
  for (const Found& head : found_) Index(head.pos, head.headLength, head.hash);
  found_.clear();
}

void MentionIndex::Prefetch(std::string_view name) {
  CatchUp();
  if (slots_.empty()) return;
  const std::string_view head = name.substr(0, FirstMentionEnd(name));
  __builtin_prefetch(&slots_[HeadHash(head) & (slots_.size() - 1)]);
}

bool MentionIndex::Holds(std::string_view name) {
  CatchUp();
  const std::size_t headEnd = FirstMentionEnd(name);
  const std::string_view head = name.substr(0, headEnd);
  const std::uint32_t latest = slots_.empty() ? 0 : slots_[FindSlot(head, HeadHash(head))].at;
  if (headEnd == std::string_view::npos) {
    if (latest != 0) return true;
    // The text after the last break holds at most mentions that run to the end.
    return HoldsMention(std::string_view(box_).substr(indexedTo_), name);
  }
  // A name with a space or a line break in it starts where its head does; the text after
  // the last break holds none of those.
  for (std::uint32_t at = latest; at != 0; at = ats_[at - 1].previous) {
    const std::size_t from = ats_[at - 1].pos + 1;
    if (box_.compare(from, name.size(), name) == 0 && EndsMention(box_, from + name.size()))
      return true;
  }
  return false;
}

}  // namespace velunar
