// MentionsToAppend, AppendMentions, HoldsMention and MentionIndex on a fuzzed box and two
// pages of names.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/mention_index.h"
#include "app/mentions.h"
#include "base/charset.h"
#include "base/text_ops.h"
#include "fuzz_check.h"

namespace velunar {
namespace {

constexpr std::size_t kMostNames = 12;

bool HoldsMentionSlowly(std::string_view box, std::string_view name) {
  std::vector<bool> starts(box.size(), false);
  for (std::size_t pos = 0; pos < box.size(); pos += CharLength(box, pos)) starts[pos] = true;
  for (std::size_t at = 0; at + 1 + name.size() <= box.size(); ++at) {
    if (!starts[at] || box[at] != '@' || box.substr(at + 1, name.size()) != name) continue;
    const std::size_t end = at + 1 + name.size();
    if (end == box.size() || box[end] == ' ' || box[end] == '\r' || box[end] == '\n') return true;
  }
  return false;
}

// The page's additions by the rules, each name tested against the whole text so far.
Text MentionsToAppendSlowly(std::string_view box, const TextArray& names) {
  Text combined(box);
  int lineCounter = 1;
  for (const Text& name : names) {
    const Text shown = MentionName(name);
    if (!shown.empty() && !HoldsMentionSlowly(combined, shown)) {
      combined += " @" + shown;
      ++lineCounter;
    }
    if (lineCounter % 5 == 0) combined += "\r\n";
  }
  return combined.substr(box.size());
}

// Whether `added` is a run of CR LF and " @" + a name of the page as mentions hold it.
bool HoldsOnlyMentionsAndBreaks(std::string_view added, const TextArray& names) {
  std::vector<Text> pieces = {"\r\n"};
  for (const Text& name : names) {
    if (const Text shown = MentionName(name); !shown.empty()) pieces.push_back(" @" + shown);
  }
  std::vector<bool> reached(added.size() + 1, false);
  reached[0] = true;
  for (std::size_t pos = 0; pos < added.size(); ++pos) {
    if (!reached[pos]) continue;
    for (const Text& piece : pieces) {
      if (added.substr(pos, piece.size()) == piece) reached[pos + piece.size()] = true;
    }
  }
  return reached[added.size()];
}

// Whether a box gives `name` back as it is: the same bytes through UTF-16, no line break.
bool KeptByABox(const Text& name) {
  const std::u16string units = ToUtf16(name, Charset::kProgram);
  for (const char16_t c : units) {
    if (c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029' || c == u'\uFDD0' ||
        c == u'\uFDD1')
      return false;
  }
  return FromUtf16(units, Charset::kProgram) == name;
}

bool OnlyBreaks(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size(); pos += 2) {
    if (text.substr(pos, 2) != "\r\n") return false;
  }
  return true;
}

}  // namespace
}  // namespace velunar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velunar;
  FuzzedDataProvider input(data, size);
  const Text box = TextFromBytes(input.ConsumeRandomLengthString());
  TextArray names;
  while (input.remaining_bytes() > 0 && names.size() < kMostNames) {
    names.push_back(TextFromBytes(input.ConsumeRandomLengthString()));
  }

  for (const Text& name : names) {
    FUZZ_CHECK(HoldsMention(box, name) == HoldsMentionSlowly(box, name));
    const Text shown = MentionName(name);
    FUZZ_CHECK(KeptByABox(shown) && MentionName(shown) == shown);
  }

  const Text added = MentionsToAppend(box, names);
  FUZZ_CHECK(added == MentionsToAppendSlowly(box, names));
  FUZZ_CHECK(HoldsOnlyMentionsAndBreaks(added, names));
  const Text after = box + added;
  for (const Text& name : names) {
    const Text shown = MentionName(name);
    FUZZ_CHECK(shown.empty() || HoldsMention(after, shown));
  }
  // The same page once more finds every name present.
  FUZZ_CHECK(OnlyBreaks(MentionsToAppend(after, names)));

  // One index kept over two pages, as a harvest keeps it, answers as the whole text does.
  const TextArray first(names.begin(), names.begin() + names.size() / 2);
  const TextArray second(names.begin() + names.size() / 2, names.end());
  MentionIndex index(box);
  const Text firstAdded = AppendMentions(index, first);
  FUZZ_CHECK(firstAdded == MentionsToAppendSlowly(box, first) && index.Box() == box + firstAdded);
  const Text secondBox = index.Box();
  const Text secondAdded = AppendMentions(index, second);
  FUZZ_CHECK(secondAdded == MentionsToAppendSlowly(secondBox, second) &&
             index.Box() == secondBox + secondAdded);
  for (const Text& name : names) {
    FUZZ_CHECK(index.Holds(name) == HoldsMentionSlowly(index.Box(), name));
  }
  return 0;
}
