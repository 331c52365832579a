#include "app/window_colors.h"

#include <gtest/gtest.h>

namespace velunar {
namespace {

TEST(LinkTextColor, HoverWinsThenVisited) {
  const struct {
    bool hovered, visited;
    Rgb color;
  } cases[] = {
      {false, false, {0, 0, 255}},
      {true, false, {51, 153, 255}},
      {false, true, {128, 0, 0}},
      {true, true, {51, 153, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "hovered " << c.hovered << ", visited " << c.visited);
    EXPECT_EQ(LinkTextColor(c.hovered, c.visited), c.color);
  }
}

}  // namespace
}  // namespace velunar
