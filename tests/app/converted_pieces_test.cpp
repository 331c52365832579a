#include "app/converted_pieces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace velunar {
namespace {

std::string Upper(std::string_view piece) {
  std::string out(piece);
  for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// A conversion that gives each piece back as it is and counts the pieces it was given.
ConvertedPieces::Convert CountedCopy(std::atomic<int>& started) {
  return [&started](std::string_view piece) {
    ++started;
    return std::string(piece);
  };
}

std::vector<std::string> TakeAll(ConvertedPieces& converted) {
  std::vector<std::string> taken;
  while (std::optional<std::string> piece = converted.Next()) taken.push_back(*piece);
  return taken;
}

TEST(ConvertedPieces, GivesEveryPieceConvertedInOrderThenTheEnd) {
  const struct {
    const char* what;
    std::vector<std::string_view> pieces;
    std::size_t ahead;
  } cases[] = {
      {"none", {}, 2},
      {"one", {"ab"}, 2},
      {"more pieces than may wait", {"a", "b", "", "c", "d", "e"}, 2},
      {"one at a time", {"a", "b", "c"}, 1},
      {"no room asked for still converts", {"a", "b"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConvertedPieces converted(c.pieces, Upper, c.ahead);
    std::vector<std::string> expected;
    for (const std::string_view piece : c.pieces) expected.push_back(Upper(piece));
    EXPECT_EQ(TakeAll(converted), expected);
    EXPECT_FALSE(converted.Next());
  }
}

TEST(ConvertedPieces, ConvertsNoFurtherAheadThanAsked) {
  std::atomic<int> started = 0;
  const std::vector<std::string_view> pieces(20, "x");
  ConvertedPieces converted(pieces, CountedCopy(started), 3);
  for (int taken = 0; taken < 5; ++taken) {
    // Time for the thread to run ahead as far as it would.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(started.load(), taken + 3);
    ASSERT_TRUE(converted.Next());
  }
}

TEST(ConvertedPieces, AFailedConversionIsThrownAfterThePiecesBeforeIt) {
  const std::vector<std::string_view> pieces = {"a", "b", "bad", "c"};
  ConvertedPieces converted(
      pieces,
      [](std::string_view piece) {
        if (piece == "bad") throw std::runtime_error("cannot convert");
        return Upper(piece);
      },
      4);
  EXPECT_EQ(converted.Next(), "A");
  EXPECT_EQ(converted.Next(), "B");
  EXPECT_THROW(converted.Next(), std::runtime_error);
  EXPECT_FALSE(converted.Next());
}

TEST(ConvertedPieces, EndsWithoutTheRestBeingTaken) {
  std::atomic<int> started = 0;
  const std::vector<std::string_view> pieces(1000, "x");
  {
    ConvertedPieces converted(pieces, CountedCopy(started), 2);
    ASSERT_TRUE(converted.Next());
  }
  // Gone without converting what nobody took, and without waiting for room forever.
  EXPECT_LT(started.load(), 10);
}

}  // namespace
}  // namespace velunar
