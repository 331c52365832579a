/*
 * Runs patterns through the platform's regex engine, turning program bytes into UTF-16 on the way
 * in and back on the way out. Create does the matching once and keeps the collection beside the
 * subject; the match readers work from these two, while ReplaceMatches runs the engine again over
 * the stored subject. Positions are worked out on request, since the engine's offsets count other
 * units.
 */
#include "regex/regex_object.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <optional>

#include "base/charset.h"
#include "base/text_ops.h"
#include "platform/apartment.h"
#include "platform/regex_engine.h"

namespace velunar {
namespace {

std::u16string Wide(const Text& text) {
  return ToUtf16(text, Charset::kProgram);
}

Text Narrow(std::u16string_view text) {
  return FromUtf16(text, Charset::kProgram);
}

// Past INT_MAX there is no value, so that ByteOffset answers -2 instead of a wrapped number.
std::optional<int> AsPosition(std::size_t offset) {
  if (offset > INT_MAX) return std::nullopt;
  return static_cast<int>(offset);
}

// The engine counts in UTF-16 units, `subject` in bytes: the byte offset is the length of
// everything before the capture once encoded back. Bytes that were not valid in the code
// page do not survive that round trip; then the text is searched for by characters from
// `firstIndex`, which no byte offset is below. -2 when it cannot be placed.
int ByteOffset(const Text& subject, const platform::MatchCollection& matches,
               std::size_t firstIndex, const Text& text) {
  // With one two-byte character before "ab", the match starts at unit 1, the prefix encodes to 2
  // bytes and direct is 2. The size check comes first because compare throws when its start lies
  // beyond the end.
  const std::size_t direct = Narrow(matches.Subject().substr(0, firstIndex)).size();
  if (direct <= subject.size() && subject.compare(direct, text.size(), text) == 0) {
    return AsPosition(direct).value_or(-2);
  }
  // Steps by whole characters, so that a hit cannot begin on the second byte of one.
  for (std::size_t pos = firstIndex; pos < subject.size(); pos += CharLength(subject, pos)) {
    if (subject.compare(pos, text.size(), text) == 0) return AsPosition(pos).value_or(-2);
  }
  return -2;
}

std::ptrdiff_t ZeroBased(int index) {
  return static_cast<std::ptrdiff_t>(index) - 1;
}

}  // namespace

RegexObject::RegexObject() {
  platform::EnterApartment();
}

RegexObject::RegexObject(const RegexObject& other)
    : engine_(other.engine_), matches_(other.matches_), subject_(other.subject_) {
  // A copy enters for itself, since its destructor leaves once as well.
  platform::EnterApartment();
}

RegexObject::~RegexObject() {
  engine_.reset();
  subject_.clear();
  platform::LeaveApartment();
}

bool RegexObject::Create(const Text& pattern, const Text& subject, bool caseSensitive,
                         bool multiline, bool global) {
  engine_.reset();
  // A new engine, not new options on the old one: copies may share that one, and their GetPattern
  // and ReplaceMatches still depend on it.
  engine_ = platform::CreateRegexEngine();
  std::shared_ptr<const platform::MatchCollection> found;
  if (engine_) {
    engine_->SetIgnoreCase(!caseSensitive);
    engine_->SetMultiline(multiline);
    engine_->SetGlobal(global);
    engine_->SetPattern(Wide(pattern));
    found = engine_->Execute(Wide(subject));
  }
  // Assigned even when there is no engine or no result, so that matches of an earlier run never
  // stand beside the new subject.
  matches_ = std::move(found);
  subject_ = subject;
  return matches_ != nullptr;
}

Text RegexObject::GetPattern() const {
  return engine_ ? Narrow(engine_->Pattern()) : Text();
}

Text RegexObject::ReplaceMatches(const Text& replacement) const {
  if (!engine_) return {};
  const std::optional<std::u16string> replaced =
      engine_->Replace(Wide(subject_), Wide(replacement));
  return replaced ? Narrow(*replaced) : Text();
}

int RegexObject::MatchCount() const {
  if (!matches_) return 0;
  return static_cast<int>(std::min<std::size_t>(matches_->Count(), INT_MAX));
}

Text RegexObject::MatchText(int index, int* position) const {
  const std::optional<platform::Match> match =
      matches_ ? matches_->Item(ZeroBased(index)) : std::nullopt;
  if (!match) {
    if (position) *position = -2;
    return {};
  }
  Text text = Narrow(match->Value());
  if (position) {
    *position = ByteOffset(subject_, *matches_, match->FirstIndex(), text);
  }
  return text;
}

Text RegexObject::SubmatchText(int matchIndex, int groupIndex, int* position) const {
  const std::optional<platform::Match> match =
      matches_ ? matches_->Item(ZeroBased(matchIndex)) : std::nullopt;
  // A missing match gives a missing group, so the one check below covers both.
  const std::optional<platform::Capture> group =
      match ? match->SubMatch(ZeroBased(groupIndex)) : std::nullopt;
  if (!group) {
    if (position) *position = -2;
    return {};
  }
  Text text = Narrow(group->value);
  if (position) *position = ByteOffset(subject_, *matches_, group->firstIndex, text);
  return text;
}

int RegexObject::SubmatchCount() const {
  // Groups belong to the pattern, so the first match can answer for the others. Without a match
  // the count is 0, even if the pattern has groups.
  const std::optional<platform::Match> first = matches_ ? matches_->Item(0) : std::nullopt;
  if (!first) return 0;
  return static_cast<int>(std::min<std::size_t>(first->SubMatchCount(), INT_MAX));
}

}  // namespace velunar
