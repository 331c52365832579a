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
  // Appends " @" + `name` unless the box holds that mention (Holds); whether it did.
  bool AddMention(std::string_view name);

 private:
  // An indexed "@": where it is, its head as a place in `heads_`, and the one before it
  // with the same head, as its place in `ats_` plus one (0: none). Sixteen bytes, as a
  // large box holds many.
  struct At {
    std::size_t pos;
    std::uint32_t head;
    std::uint32_t previous;
  };
  // A distinct head: where its text starts, its length, and the last "@" in `ats_` with
  // it, plus one. A lookup reads the text and the latest "@" from here, one load.
  struct Head {
    std::size_t textPos;
    std::uint32_t length;
    std::uint32_t latest;
  };
  // A head's place in the open-addressing table: its place in `heads_` plus one (0: the
  // slot is free), and the low bits of its hash. A flat table, as a harvest asks it about
  // every name against boxes of 100,000 mentions and more.
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t head = 0;
  };

  // A hash whose value for every tail of a text comes from the one for the tail a byte
  // shorter, so that all the heads of a run of "@" cost one pass over it.
  static std::uint64_t HashStep(std::uint64_t tailHash, char c);
  static std::uint64_t HeadHash(std::string_view head);
  std::string_view HeadText(std::uint32_t head) const;
  // The slot of `head`, or the free slot where it would go.
  std::size_t FindSlot(std::string_view head, std::uint64_t hash) const;
  // Makes room for `count` more heads.
  void Reserve(std::size_t count);
  // Indexes every "@" that a space, CR or LF after it has made a whole mention.
  void CatchUp();
  // Puts `found_` into the table.
  void IndexFound();
  // Holds, giving the hash of the name's head as well.
  bool Lookup(std::string_view name, std::uint64_t& headHash);
  // Whether the text after the last break ends in "@" + `name`, the "@" where a character
  // starts; `name` holds no break.
  bool EndsWithWaitingMention(std::string_view name) const;

  Text box_;
  // Every "@" that starts a character before `indexedTo_`, in box order.
  std::vector<At> ats_;
  std::vector<Head> heads_;
  // The heads (the text after an "@" up to the next space, CR or LF) of `ats_`; the
  // number of slots is a power of two, or zero.
  std::vector<Slot> slots_;
  // Where the text after the last space, CR or LF indexed so far starts; a character
  // starts there, as one does after every byte below 0x80.
  std::size_t indexedTo_ = 0;
  // Where CatchUp has looked so far, the run of high bytes that ends there, and the "@"s
  // after `indexedTo_` whose head has not ended yet, in box order.
  std::size_t scannedTo_ = 0;
  std::size_t highRun_ = 0;
  std::vector<std::size_t> waitingAts_;
  // The "@"s a catch-up has found whole, before they go into the table: where each is,
  // the break that ends its head, and the head's hash.
  struct Found {
    std::size_t pos;
    std::size_t end;
    std::uint64_t hash;  // 0: not hashed yet
  };
  std::vector<Found> found_;
  // The "@" that AddMention appended last, the break that ends its head when nothing but a
  // break follows the name, and the head's hash: a catch-up takes that hash from here.
  Found added_{std::string::npos, 0, 0};
};

}  // namespace velunar
