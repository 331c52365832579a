#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velunar::platform {

class MatchCollection;

// One stretch of the subject that a match or a group took.
struct Capture {
  std::size_t firstIndex = 0;  // offset of its first unit, in UTF-16 units
  std::u16string_view value;
};

// A regular-expression engine with the object model of the program: options, a pattern,
// Execute and Replace. Matching works on UTF-16 text; "." never matches a line feed;
// without Multiline "^" and "$" match only at the start and the end of the subject. Every
// match attempt is bounded in work linear in the subject, so a hostile pattern makes the
// call fail instead of running on, while a long subject alone never does.
class RegexEngine {
 public:
  ~RegexEngine();
  RegexEngine(const RegexEngine&) = delete;
  RegexEngine& operator=(const RegexEngine&) = delete;

  bool IgnoreCase() const { return ignoreCase_; }
  void SetIgnoreCase(bool value) { ignoreCase_ = value; }
  bool Multiline() const { return multiline_; }
  void SetMultiline(bool value) { multiline_ = value; }
  bool Global() const { return global_; }
  void SetGlobal(bool value) { global_ = value; }
  const std::u16string& Pattern() const { return pattern_; }
  void SetPattern(std::u16string pattern) { pattern_ = std::move(pattern); }

  // Every match in `subject` (only the first without Global), also none. Null when the
  // pattern does not compile or matching fails (a work limit was hit).
  std::shared_ptr<const MatchCollection> Execute(std::u16string subject) const;

  // `subject` with each match that Execute would find replaced by `replacement`, taken
  // literally. Nullopt when Execute would fail.
  std::optional<std::u16string> Replace(std::u16string_view subject,
                                        std::u16string_view replacement) const;

 private:
  struct Contexts;
  // The spans of every match, laid out as MatchCollection keeps them.
  struct Found {
    std::size_t groupCount;
    std::vector<std::size_t> spans;
  };
  friend std::shared_ptr<RegexEngine> CreateRegexEngine();
  explicit RegexEngine(std::unique_ptr<Contexts> contexts);
  // Compiles the pattern with the current options and finds its matches in `subject`;
  // nullopt when either fails.
  std::optional<Found> Run(std::u16string_view subject) const;

  std::unique_ptr<Contexts> contexts_;
  bool ignoreCase_ = false;
  bool multiline_ = false;
  bool global_ = false;
  std::u16string pattern_;
};

// A view of one match; valid while the collection that gave it lives.
class Match {
 public:
  std::u16string_view Value() const { return Group(0)->value; }
  std::size_t FirstIndex() const { return Group(0)->firstIndex; }
  // Number of capturing groups of the pattern.
  std::size_t SubMatchCount() const;
  // Group `index` + 1; nullopt when there is no such group or it took no part in the match.
  std::optional<Capture> SubMatch(std::ptrdiff_t index) const;

 private:
  friend class MatchCollection;
  Match(const MatchCollection& owner, std::size_t index) : owner_(&owner), index_(index) {}
  // Group `group` of this match, 0 being the whole match.
  std::optional<Capture> Group(std::size_t group) const;

  const MatchCollection* owner_;
  std::size_t index_;
};

// The matches of one Execute, in subject order, kept as offsets into a copy of the subject.
class MatchCollection {
 public:
  std::size_t Count() const { return spans_.size() / SpansPerMatch(); }
  // Nullopt for an index outside 0 .. Count() - 1.
  std::optional<Match> Item(std::ptrdiff_t index) const;
  std::u16string_view Subject() const { return *subject_; }

 private:
  friend class Match;
  friend class RegexEngine;
  static constexpr std::size_t kUnset = std::numeric_limits<std::size_t>::max();

  // `spans` holds a start and an end offset for the whole match and each group of every
  // match in turn; kUnset marks a group that took no part.
  MatchCollection(std::shared_ptr<const std::u16string> subject, std::size_t groupCount,
                  std::vector<std::size_t> spans)
      : subject_(std::move(subject)), groupCount_(groupCount), spans_(std::move(spans)) {}
  std::size_t SpansPerMatch() const { return 2 * (groupCount_ + 1); }

  std::shared_ptr<const std::u16string> subject_;
  std::size_t groupCount_;
  std::vector<std::size_t> spans_;
};

// A new engine instance with every option false and an empty pattern; null when the
// engine is not available.
std::shared_ptr<RegexEngine> CreateRegexEngine();

// Process-wide switch for tests that need the engine to be unavailable; on by default.
void SetRegexEngineAvailable(bool available);

}  // namespace velunar::platform
