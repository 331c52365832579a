#pragma once

#include <cstdint>

namespace velunar {

// What FrontEnd::ResultsEditCount counts, kept by a window for its 编辑框2: every change
// of the box's text except the program's own appends, and every replacement of the whole
// text by the program.
class ResultsEditCounter {
 public:
  std::uint64_t Value() const { return value_; }

  // The box reports that its text changed.
  void OnChanged() {
    if (!appending_) ++value_;
  }
  // The program replaced the box's whole text.
  void OnReplaced() { ++value_; }
  // Runs `append`, the program's append to the box, whose changes do not count.
  template <class Append>
  auto Appending(Append&& append) {
    appending_ = true;
    const Reset reset{appending_};
    return append();
  }

 private:
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  };

  std::uint64_t value_ = 0;
  bool appending_ = false;
};

}  // namespace velunar
