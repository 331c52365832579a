// DecodeThreadListAnswer on fuzzed bytes: the client API's answer as a hostile server may
// send it.
#include <cstdint>
#include <optional>
#include <string>

#include "base/charset.h"
#include "fuzz_check.h"
#include "platform/thread_list_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velunar;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<platform::ThreadListAnswer> answer = platform::DecodeThreadListAnswer(bytes);
  if (!answer) return 0;

  // Every text that comes out is UTF-8, whatever came in.
  FUZZ_CHECK(IsUtf8(answer->errorMessage));
  for (const std::string& author : answer->authors) FUZZ_CHECK(IsUtf8(author));

  // A message sent twice over is one message with its lists twice over (and its single
  // fields and parts as they were): the same error, page and layout, and every thread's
  // author twice, in order.
  const std::optional<platform::ThreadListAnswer> twice =
      platform::DecodeThreadListAnswer(bytes + bytes);
  FUZZ_CHECK(twice);
  FUZZ_CHECK(twice->errorNumber == answer->errorNumber);
  FUZZ_CHECK(twice->errorMessage == answer->errorMessage);
  FUZZ_CHECK(twice->page == answer->page);
  FUZZ_CHECK(twice->feedLayout == answer->feedLayout);
  FUZZ_CHECK(twice->authors.size() == 2 * answer->authors.size());
  for (std::size_t i = 0; i < twice->authors.size(); ++i) {
    FUZZ_CHECK(twice->authors[i] == answer->authors[i % answer->authors.size()]);
  }
  return 0;
}
