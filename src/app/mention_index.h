#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "base/types.h"

namespace velunar {

// A results box with its mentions indexed, so that a long harvest tests names against a
// growing box without rescanning it per name. Holds(name) always equals
// HoldsMention(Box(), name); text appended later is indexed when next asked.
class MentionIndex {
 public:
  MentionIndex() = default;
  explicit MentionIndex(Text box) : box_(std::move(box)) {}

  const Text& Box() const { return box_; }
  void Append(std::string_view piece) { box_ += piece; }
  bool Holds(std::string_view name);

 private:
  // Indexes every mention that a space, CR or LF already ends.
  void CatchUp();

  Text box_;
  // The text after "@" up to the next space, CR or LF, for every "@" that starts a
  // character before `indexedTo_`.
  std::unordered_set<std::string> ended_;
  // Where the text after the last space, CR or LF indexed so far starts; a character
  // starts there, as one does after every byte below 0x80.
  std::size_t indexedTo_ = 0;
};

}  // namespace velunar
