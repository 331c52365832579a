#pragma once

#include <optional>
#include <span>

#include "base/types.h"

namespace velunar {

struct ReplacePair {
  Text find;
  Text replacement;
};

struct ReplaceOptions {
  // Most replacements per pair; nullopt or negative means no limit, 0 means none.
  std::optional<int> count;
  // 1-based byte position where the search starts; 0 counts as 1.
  int start = 1;
  bool caseSensitive = false;
};

// Applies each pair in turn, each to the result of the one before. Matches only where
// a character begins; replaced text is never scanned again.
Text ReplaceBatch(const Text& text, std::span<const ReplacePair> pairs,
                  const ReplaceOptions& options = {});

// Puts a backslash before each of ? * + [ ] ( ) { } so the text stands for itself in a pattern.
Text EscapePatternText(const Text& text);

}  // namespace velunar
