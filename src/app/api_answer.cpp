#include "app/api_answer.h"

#include <string>

#include "app/program_text.h"
#include "app/refusal_signs.h"

namespace velunar {
namespace {

// Whether a response is an HTML page: by its Content-Type, or by its first character.
bool LooksLikeHtml(const platform::HttpResponse& response) {
  if (response.contentType.find("html") != std::string::npos) return true;
  const std::size_t first = response.body.find_first_not_of(" \t\r\n");
  return first != std::string::npos && response.body[first] == '<';
}

}  // namespace

Text ForumText(std::string_view utf8) {
  if (utf8.find('\0') == std::string_view::npos) return ProgramText(utf8);
  std::string cleaned(utf8);
  std::size_t zero;
  while ((zero = cleaned.find('\0')) != std::string::npos) cleaned.replace(zero, 1, "\xEF\xBF\xBD");
  return ProgramText(cleaned);
}

std::optional<SourceAnswer> AnswerBeforeBody(const platform::HttpResponse& response) {
  SourceAnswer answer;
  const bool html = LooksLikeHtml(response);
  if (IsRefusalResponse(response) || (html && IsSecurityCheckPage(response.body))) {
    answer.outcome = PageOutcome::kRefused;
  } else if (response.failure != platform::HttpFailure::kNone) {
    answer.outcome = PageOutcome::kNetwork;
    answer.failure = response.failure;
  } else if (response.status != 200 || html) {
    answer.outcome = PageOutcome::kUnreadable;
  } else {
    return std::nullopt;
  }
  return answer;
}

}  // namespace velunar
