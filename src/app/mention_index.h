#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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

 private:
  // Indexes every "@" that a space, CR or LF after it has made a whole mention.
  void CatchUp();

  // An indexed "@" and the one before it with the same head (npos for none).
  struct At {
    std::size_t pos;
    std::size_t previous;
  };

  Text box_;
  // Every "@" that starts a character before `indexedTo_`, in box order.
  std::vector<At> ats_;
  // Looks heads up by string_view, so that asking makes no string.
  struct HeadHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view head) const {
      return std::hash<std::string_view>{}(head);
    }
  };
  // The text after "@" up to the next space, CR or LF (the head of every mention that
  // starts there), mapped to the last "@" in `ats_` that it follows.
  std::unordered_map<std::string, std::size_t, HeadHash, std::equal_to<>> heads_;
  // Where CatchUp has looked so far, the run of high bytes that ends there, and the "@"s
  // after `indexedTo_` whose head has not ended yet.
  std::size_t scannedTo_ = 0;
  std::size_t highRun_ = 0;
  std::vector<std::size_t> waitingAts_;
  // Where the text after the last space, CR or LF indexed so far starts; a character
  // starts there, as one does after every byte below 0x80.
  std::size_t indexedTo_ = 0;
};

}  // namespace velunar
