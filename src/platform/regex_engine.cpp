#include "platform/regex_engine.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>

namespace velunar::platform {
namespace {

static_assert(sizeof(char16_t) == sizeof(PCRE2_UCHAR));

// Work bound for one match attempt: this much plus kStepsPerUnit for each unit of the
// subject. A lazy group takes one step per unit it passes, so a pattern that passes the
// subject once or twice always finishes, however long a line without its end marker is;
// backtracking that grows exponentially still stops after work linear in the subject, and
// then the whole call fails.
constexpr std::uint64_t kMatchLimit = 10'000'000;
constexpr std::uint64_t kStepsPerUnit = 2;
// Bounds the interpreter's backtracking frames, and with them its heap use.
constexpr std::uint32_t kDepthLimit = 100'000;

std::atomic<bool> engineAvailable{true};

struct CodeFree {
  void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct CompileContextFree {
  void operator()(pcre2_compile_context* p) const { pcre2_compile_context_free(p); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};
using CodeHolder = std::unique_ptr<pcre2_code, CodeFree>;
using MatchDataHolder = std::unique_ptr<pcre2_match_data, MatchDataFree>;

bool IsHighSurrogate(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// Units taken by the character at `pos`: a surrogate pair is one character.
std::size_t CharUnits(std::u16string_view text, std::size_t pos) {
  return pos + 1 < text.size() && IsHighSurrogate(text[pos]) && IsLowSurrogate(text[pos + 1]) ? 2
                                                                                              : 1;
}

std::size_t CaptureCount(const pcre2_code* code) {
  std::uint32_t count = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
  return count;
}

// Null when the pattern does not compile.
CodeHolder CompilePattern(std::u16string_view pattern, bool ignoreCase, bool multiline,
                          pcre2_compile_context* context) {
  // Invalid UTF-16 in a subject (a lone surrogate) never matches instead of failing the
  // call; \C could stop a match inside a surrogate pair, so it is refused.
  std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C;
  if (ignoreCase) options |= PCRE2_CASELESS;
  // Without Multiline "$" is the end of the subject only, not also before a final line feed.
  options |= multiline ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  CodeHolder code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                options, &error, &errorOffset, context));
  // Where JIT is unavailable or refuses the pattern, matching uses the interpreter.
  if (code) pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
  return code;
}

// Appends the start and end of the whole match and of each group for every match, left
// to right without overlap (only the first unless `global`). An empty match moves the
// next search on by one character. False when a match attempt fails.
bool FindMatches(const pcre2_code* code, pcre2_match_context* context, std::u16string_view subject,
                 bool global, std::size_t groupCount, std::vector<std::size_t>& spans) {
  MatchDataHolder data(pcre2_match_data_create_from_pattern(code, nullptr));
  if (!data) return false;
  const std::uint64_t limit = kMatchLimit + kStepsPerUnit * subject.size();
  pcre2_set_match_limit(context, static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                     limit, std::numeric_limits<std::uint32_t>::max())));
  const std::size_t spansPerMatch = 2 * (groupCount + 1);
  const auto* units = reinterpret_cast<PCRE2_SPTR>(subject.data());
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  std::size_t start = 0;
  while (start <= subject.size()) {
    const int rc = pcre2_match(code, units, subject.size(), start, 0, data.get(), context);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc <= 0) return false;
    const std::size_t setSpans = 2 * static_cast<std::size_t>(rc);
    for (std::size_t i = 0; i < spansPerMatch; ++i) {
      spans.push_back(i < setSpans ? ovector[i] : PCRE2_UNSET);
    }
    if (!global) break;
    start = ovector[1] > ovector[0] ? ovector[1] : ovector[1] + CharUnits(subject, ovector[1]);
  }
  return true;
}

}  // namespace

struct RegexEngine::Contexts {
  std::unique_ptr<pcre2_compile_context, CompileContextFree> compile;
  std::unique_ptr<pcre2_match_context, MatchContextFree> match;
};

RegexEngine::RegexEngine(std::unique_ptr<Contexts> contexts) : contexts_(std::move(contexts)) {}

RegexEngine::~RegexEngine() = default;

std::shared_ptr<const MatchCollection> RegexEngine::Execute(std::u16string subject) const {
  static_assert(PCRE2_UNSET == MatchCollection::kUnset);
  std::optional<Found> found = Run(subject);
  if (!found) return nullptr;
  auto shared = std::make_shared<const std::u16string>(std::move(subject));
  return std::shared_ptr<const MatchCollection>(
      new MatchCollection(std::move(shared), found->groupCount, std::move(found->spans)));
}

std::optional<std::u16string> RegexEngine::Replace(std::u16string_view subject,
                                                   std::u16string_view replacement) const {
  const std::optional<Found> found = Run(subject);
  if (!found) return std::nullopt;
  std::u16string out;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < found->spans.size(); i += 2 * (found->groupCount + 1)) {
    out.append(subject.substr(copied, found->spans[i] - copied));
    out.append(replacement);
    copied = found->spans[i + 1];
  }
  out.append(subject.substr(copied));
  return out;
}

std::optional<RegexEngine::Found> RegexEngine::Run(std::u16string_view subject) const {
  const CodeHolder code =
      CompilePattern(pattern_, ignoreCase_, multiline_, contexts_->compile.get());
  if (!code) return std::nullopt;
  Found found{CaptureCount(code.get()), {}};
  if (!FindMatches(code.get(), contexts_->match.get(), subject, global_, found.groupCount,
                   found.spans)) {
    return std::nullopt;
  }
  return found;
}

std::size_t Match::SubMatchCount() const {
  return owner_->groupCount_;
}

std::optional<Capture> Match::SubMatch(std::ptrdiff_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= owner_->groupCount_) return std::nullopt;
  return Group(static_cast<std::size_t>(index) + 1);
}

std::optional<Capture> Match::Group(std::size_t group) const {
  const std::size_t at = index_ * owner_->SpansPerMatch() + 2 * group;
  const std::size_t start = owner_->spans_[at];
  const std::size_t end = owner_->spans_[at + 1];
  if (start == MatchCollection::kUnset) return std::nullopt;
  return Capture{start, owner_->Subject().substr(start, end - start)};
}

std::optional<Match> MatchCollection::Item(std::ptrdiff_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= Count()) return std::nullopt;
  return Match(*this, static_cast<std::size_t>(index));
}

std::shared_ptr<RegexEngine> CreateRegexEngine() {
  if (!engineAvailable.load()) return nullptr;
  auto contexts = std::make_unique<RegexEngine::Contexts>();
  contexts->compile.reset(pcre2_compile_context_create(nullptr));
  contexts->match.reset(pcre2_match_context_create(nullptr));
  if (!contexts->compile || !contexts->match) return nullptr;
  // Only a line feed ends a line, so "." never matches one and a multiline "$" stops before
  // it.
  pcre2_set_newline(contexts->compile.get(), PCRE2_NEWLINE_LF);
  pcre2_set_depth_limit(contexts->match.get(), kDepthLimit);
  return std::shared_ptr<RegexEngine>(new RegexEngine(std::move(contexts)));
}

void SetRegexEngineAvailable(bool available) {
  engineAvailable.store(available);
}

}  // namespace velunar::platform
