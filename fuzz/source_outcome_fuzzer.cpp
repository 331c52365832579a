// The outcome of any response, from any source: one outcome, and names only with it;
// and what those names add to a box holds no zero character and no line break but the
// ones the line counter places.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <string>

#include "app/client_api_source.h"
#include "app/mentions.h"
#include "app/mobile_api_source.h"
#include "app/web_page_source.h"
#include "fuzz_check.h"

namespace velunar {
namespace {

constexpr std::array<int, 10> kStatuses = {0, 200, 206, 302, 403, 404, 429, 500, 503, 999};
constexpr std::array<const char*, 7> kTypes = {"",
                                               "text/html",
                                               "text/html; charset=utf-8",
                                               "text/html; charset=gbk",
                                               "application/x-protobuf",
                                               "application/octet-stream",
                                               "application/json"};
constexpr std::array<const char*, 4> kRedirects = {
    "", "https://wappass.baidu.com/static/captcha/tuxing.html?ak=1",
    "https://SECCAPTCHA.baidu.com:443/x", "ftp://127.0.0.1/x"};

void CheckNames(const SourceAnswer& answer) {
  FUZZ_CHECK(answer.outcome != PageOutcome::kNames || !answer.names.empty());
  FUZZ_CHECK(answer.outcome == PageOutcome::kNames || answer.names.empty());
  FUZZ_CHECK(answer.outcome == PageOutcome::kNetwork ||
             answer.failure == platform::HttpFailure::kNone);
  FUZZ_CHECK(answer.outcome != PageOutcome::kNetwork ||
             answer.failure != platform::HttpFailure::kNone);
  FUZZ_CHECK(!answer.lastPage || answer.outcome == PageOutcome::kNames);
  FUZZ_CHECK(answer.forumMessage.find('\0') == Text::npos);
  for (const Text& name : answer.names) FUZZ_CHECK(name.find('\0') == Text::npos);
  // Every line break in what the names add is a CR LF the line counter placed, each after
  // a mention or another break.
  const Text added = MentionsToAppend("", answer.names);
  FUZZ_CHECK(added.find('\0') == Text::npos);
  for (std::size_t at = added.find_first_of("\r\n"); at != Text::npos;
       at = added.find_first_of("\r\n", at + 2)) {
    FUZZ_CHECK(added.compare(at, 2, "\r\n") == 0);
  }
}

}  // namespace
}  // namespace velunar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velunar;
  FuzzedDataProvider input(data, size);
  platform::HttpResponse response;
  response.status = input.PickValueInArray(kStatuses);
  response.contentType = input.PickValueInArray(kTypes);
  const auto charset = response.contentType.find("charset=");
  if (charset != std::string::npos) response.charset = response.contentType.substr(charset + 8);
  response.failure = static_cast<platform::HttpFailure>(input.ConsumeIntegralInRange<int>(0, 8));
  if (response.failure == platform::HttpFailure::kRedirectRefused) {
    response.refusedRedirect = input.PickValueInArray(kRedirects);
  }
  response.body = input.ConsumeRemainingBytesAsString();
  CheckNames(ClientApiAnswer(response));
  CheckNames(WebPageAnswer(response));
  CheckNames(MobileApiAnswer(response));
  return 0;
}
