#pragma once

#include <memory>

#include "base/types.h"

namespace velunar {

namespace platform {
class RegexEngine;
class MatchCollection;
}  // namespace platform

// One regular-expression engine instance with the matches of its last run and a copy of
// the searched text. Every failure is silent: readers then give 0 or the empty text.
// Indices are 1-based.
class RegexObject {
 public:
  RegexObject();
  RegexObject(const RegexObject& other);  // shares the engine and the matches
  RegexObject& operator=(const RegexObject&) = delete;
  ~RegexObject();

  RegexObject Copy() const { return RegexObject(*this); }

  // Makes a new engine, sets the options and `pattern`, and collects every match in
  // `subject`. True when the engine returned a match collection, also an empty one.
  bool Create(const Text& pattern, const Text& subject, bool caseSensitive = false,
              bool multiline = true, bool global = true);
  void Noop() const {}
  Text GetPattern() const;
  // The stored subject with the matches replaced by `replacement`, taken literally.
  Text ReplaceMatches(const Text& replacement = {}) const;
  int MatchCount() const;
  // `position`, when given, receives the 0-based byte offset of the returned text in the
  // subject, or -2 when it cannot be found.
  Text MatchText(int index, int* position = nullptr) const;
  Text SubmatchText(int matchIndex, int groupIndex, int* position = nullptr) const;
  int SubmatchCount() const;

 private:
  std::shared_ptr<platform::RegexEngine> engine_;
  std::shared_ptr<const platform::MatchCollection> matches_;
  Text subject_;
};

}  // namespace velunar
