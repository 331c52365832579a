#pragma once

#include "base/types.h"

namespace velunar {

struct ExtractOptions {
  // Longest captured text kept, in bytes; 0 means no limit, a negative value keeps nothing.
  int maxLength = 0;
  Text prefix;
  Text suffix;
  bool includeLeft = false;
  bool includeRight = false;
};

// Empties `items`, then appends every text that stands between `left` and the next `right`
// on the same line, in source order. Returns the number of items.
int ExtractAllBetween(const Text& source, const Text& left, const Text& right, TextArray& items,
                      const ExtractOptions& options = {});

}  // namespace velunar
