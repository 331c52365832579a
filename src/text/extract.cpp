/*
 * Collects the text between each pair of markers by running one regular expression over the
 * source, then dresses each capture with the prefix, suffix and markers the options ask for.
 */
#include "text/extract.h"

#include "regex/regex_object.h"
#include "text/replace.h"

namespace velunar {

int ExtractAllBetween(const Text& source, const Text& left, const Text& right, TextArray& items,
                      const ExtractOptions& options) {
  RegexObject regex;
  items.clear();
  // Escaping makes the markers match as plain text, and the lazy group stops at the nearest right
  // one: "[a][b]" gives "a" and "b". Create's defaults ignore case.
  regex.Create(EscapePatternText(left) + "(.*?)" + EscapePatternText(right), source);
  const int count = regex.MatchCount();
  for (int i = 1; i <= count; ++i) {
    const Text captured = regex.SubmatchText(i, 1);
    Text item;
    // The limit measures the capture alone, before anything is added; a negative one drops every
    // match.
    if (options.maxLength != 0) {
      // With a limit, at most one marker is added: the right one only without the left.
      if (static_cast<long long>(captured.size()) > options.maxLength) continue;
      item = options.prefix + captured + options.suffix;
      if (options.includeLeft) {
        item = left + item;
      } else if (options.includeRight) {
        item += right;
      }
    } else {
      item = options.prefix + captured + options.suffix;
      if (options.includeLeft) item = left + item;
      if (options.includeRight) item += right;
    }
    items.push_back(std::move(item));
  }
  return static_cast<int>(items.size());
}

}  // namespace velunar
