// RegexObject with fuzzed patterns, subjects and options; the engine's work limit keeps
// hostile patterns short.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>

#include "base/text_ops.h"
#include "fuzz_check.h"
#include "regex/regex_object.h"

namespace velunar {
namespace {

// Matches looked at in detail; a subject can hold thousands of empty ones.
constexpr int kMatchesChecked = 64;

// `text` stands at `position` of `subject`, which a clean subject always gives.
void CheckPlaced(const Text& subject, const Text& text, int position, bool clean) {
  if (clean) FUZZ_CHECK(position >= 0);
  FUZZ_CHECK(position == -2 ||
             (position >= 0 && subject.compare(std::size_t(position), text.size(), text) == 0));
}

void Check(const Text& pattern, const Text& subject, const Text& replacement, bool caseSensitive,
           bool multiline, bool global) {
  RegexObject regex;
  const bool created = regex.Create(pattern, subject, caseSensitive, multiline, global);
  const int count = regex.MatchCount();
  const int groups = regex.SubmatchCount();
  FUZZ_CHECK(created || count == 0);
  FUZZ_CHECK(global || count <= 1);
  FUZZ_CHECK(groups >= 0 && (count > 0 || groups == 0));
  const bool clean = fuzz::IsCleanProgramText(subject);
  if (fuzz::IsCleanProgramText(pattern)) FUZZ_CHECK(regex.GetPattern() == pattern);

  int position = 0;
  for (const int outside : {0, count + 1}) {
    FUZZ_CHECK(regex.MatchText(outside, &position).empty() && position == -2);
    FUZZ_CHECK(regex.SubmatchText(outside, 1, &position).empty() && position == -2);
  }

  // The subject rebuilt from the matches' places with the replacement put in.
  Text replaced;
  std::size_t end = 0;
  for (int i = 1; i <= std::min(count, kMatchesChecked); ++i) {
    const Text text = regex.MatchText(i, &position);
    CheckPlaced(subject, text, position, clean);
    if (clean) {
      FUZZ_CHECK(std::size_t(position) >= end);
      replaced += subject.substr(end, position - end) + replacement;
      end = position + text.size();
    }
    for (int group = 1; group <= groups; ++group) {
      const Text part = regex.SubmatchText(i, group, &position);
      // A group that took no part in the match has no place.
      if (clean && position == -2) {
        FUZZ_CHECK(part.empty());
      } else {
        CheckPlaced(subject, part, position, clean);
      }
    }
    FUZZ_CHECK(regex.SubmatchText(i, groups + 1, &position).empty() && position == -2);
  }
  if (created && clean && count <= kMatchesChecked && fuzz::IsCleanProgramText(replacement)) {
    FUZZ_CHECK(regex.ReplaceMatches(replacement) == replaced + subject.substr(end));
  }

  const RegexObject copy = regex.Copy();
  FUZZ_CHECK(copy.MatchCount() == count && copy.MatchText(1) == regex.MatchText(1));
}

}  // namespace
}  // namespace velunar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velunar;
  FuzzedDataProvider input(data, size);
  const bool caseSensitive = input.ConsumeBool();
  const bool multiline = input.ConsumeBool();
  const bool global = input.ConsumeBool();
  const Text pattern = TextFromBytes(input.ConsumeRandomLengthString());
  const Text replacement = TextFromBytes(input.ConsumeRandomLengthString());
  const Text subject = TextFromBytes(input.ConsumeRemainingBytesAsString());
  Check(pattern, subject, replacement, caseSensitive, multiline, global);
  return 0;
}
