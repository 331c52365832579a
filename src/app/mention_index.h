#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace velunar {

// A results box with its mentions indexed, so that a long harvest tests names against a
// growing box without rescanning it per name, whatever the names hold. Holds(name) always
// equals HoldsMention(Box(), name); text appended later is indexed when next asked.
class MentionIndex {
 public:
  MentionIndex() = default;
  explicit MentionIndex(Text box) : box_(std::move(box)) {}

  const Text& Box() const { return box_; }
  void Append(std::string_view piece) { box_ += piece; }
  bool Holds(std::string_view name);
  // Starts loading what Holds(name) will read first, so that the lookups of several names
  // in a large box wait for memory side by side rather than one after the other.
  void Prefetch(std::string_view name);

 private:
  // An indexed "@", the length of its head, and the one before it with the same head, as
  // its place in `ats_` plus one (0: none). Sixteen bytes, as a large box holds many.
  struct At {
    std::size_t pos;
    std::uint32_t headLength;
    std::uint32_t previous;
  };
  // A head's place in the open-addressing table: the last "@" in `ats_` with that head,
  // plus one (0: the slot is free), and the low bits of the head's hash. A flat table,
  // as a harvest asks it about every name against boxes of 100,000 mentions and more.
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t at = 0;
  };

  static std::size_t HeadHash(std::string_view head);
  std::string_view HeadAt(std::size_t at) const;
  // The slot of `head`, or the free slot where it would go.
  std::size_t FindSlot(std::string_view head, std::size_t hash) const;
  // Makes room for `count` more heads.
  void Reserve(std::size_t count);
  // Indexes the "@" at `pos`, whose head is `headLength` bytes long and hashes to `hash`.
  void Index(std::size_t pos, std::size_t headLength, std::size_t hash);
  // Indexes every "@" that a space, CR or LF after it has made a whole mention.
  void CatchUp();

  Text box_;
  // Every "@" that starts a character before `indexedTo_`, in box order.
  std::vector<At> ats_;
  // The heads (the text after an "@" up to the next space, CR or LF) of `ats_`; the
  // number of slots is a power of two, or zero.
  std::vector<Slot> slots_;
  std::size_t heads_ = 0;
  // Where the text after the last space, CR or LF indexed so far starts; a character
  // starts there, as one does after every byte below 0x80.
  std::size_t indexedTo_ = 0;
  // Where CatchUp has looked so far, the run of high bytes that ends there, and the "@"s
  // after `indexedTo_` whose head has not ended yet.
  std::size_t scannedTo_ = 0;
  std::size_t highRun_ = 0;
  std::vector<std::size_t> waitingAts_;
  // The "@"s a catch-up has found whole, before they go into the table.
  struct Found {
    std::size_t pos;
    std::size_t headLength;
    std::size_t hash;
  };
  std::vector<Found> found_;
};

}  // namespace velunar
