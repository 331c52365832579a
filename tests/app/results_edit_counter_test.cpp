#include "app/results_edit_counter.h"

#include <gtest/gtest.h>

namespace velunar {
namespace {

TEST(ResultsEditCounter, CountsEveryChangeButTheProgramsAppends) {
  ResultsEditCounter edits;
  EXPECT_EQ(edits.Value(), 0u);
  edits.OnChanged();  // typed
  EXPECT_EQ(edits.Value(), 1u);
  const int given = edits.Appending([&] {
    edits.OnChanged();
    edits.OnChanged();
    return 7;
  });
  EXPECT_EQ(given, 7);
  EXPECT_EQ(edits.Value(), 1u);
  // After the append, a change counts again.
  edits.OnChanged();
  EXPECT_EQ(edits.Value(), 2u);
  // Replacing the text counts even where the box reports no change.
  edits.OnReplaced();
  EXPECT_EQ(edits.Value(), 3u);
}

}  // namespace
}  // namespace velunar
