/*
 * A worker thread converts the pieces in order into a bounded queue, and the caller takes them
 * from its front. One mutex guards the queue, the end flag and the stored exception. One condition
 * variable wakes both sides: the caller when a piece or the end arrives, the worker when there is
 * room.
 */
#include "app/converted_pieces.h"

#include <utility>

namespace velunar {

ConvertedPieces::ConvertedPieces(std::vector<std::string_view> pieces, Convert convert,
                                 std::size_t ahead)
    : pieces_(std::move(pieces)),
      convert_(std::move(convert)),
      ahead_(ahead == 0 ? 1 : ahead),
      worker_([this](const std::stop_token& stop) { Run(stop); }) {}

std::optional<std::string> ConvertedPieces::Next() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
  if (ready_.empty()) {
    // The exchange clears the failure, so it is thrown once and later calls return nullopt.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    return std::nullopt;
  }
  std::string piece = std::move(ready_.front());
  ready_.pop_front();
  lock.unlock();
  changed_.notify_all();
  return piece;
}

void ConvertedPieces::Run(const std::stop_token& stop) {
  for (const std::string_view piece : pieces_) {
    {
      std::unique_lock lock(mutex_);
      if (!changed_.wait(lock, stop, [this] { return ready_.size() < ahead_; })) return;
    }
    std::string converted;
    try {
      // Runs without the lock, so the caller can take ready pieces meanwhile.
      converted = convert_(piece);
    } catch (...) {
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
      break;
    }
    {
      const std::lock_guard lock(mutex_);
      ready_.push_back(std::move(converted));
    }
    changed_.notify_all();
  }
  {
    const std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
}

}  // namespace velunar
