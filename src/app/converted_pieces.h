#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velunar {

// Converts the pieces of a long text on a thread of its own, in order and a few pieces
// ahead of the caller, so that the conversion runs beside what the caller does with each
// converted piece.
class ConvertedPieces {
 public:
  using Convert = std::function<std::string(std::string_view)>;

  // The texts behind `pieces` must outlive this object. At most `ahead` converted pieces
  // wait to be taken at a time.
  ConvertedPieces(std::vector<std::string_view> pieces, Convert convert, std::size_t ahead);
  ConvertedPieces(const ConvertedPieces&) = delete;
  ConvertedPieces& operator=(const ConvertedPieces&) = delete;
  // Stops the conversion, waiting only for the piece in hand.
  ~ConvertedPieces() = default;

  // The next piece converted, once it is ready; nullopt after the last. What a conversion
  // threw is thrown here, after the pieces converted before it.
  std::optional<std::string> Next();

 private:
  void Run(const std::stop_token& stop);

  const std::vector<std::string_view> pieces_;
  const Convert convert_;
  const std::size_t ahead_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<std::string> ready_;
  bool finished_ = false;
  std::exception_ptr failure_;
  // Last, so that it starts once the rest is made and stops before the rest goes.
  std::jthread worker_;
};

}  // namespace velunar
