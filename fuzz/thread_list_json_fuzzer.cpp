// ReadThreadListJson on fuzzed bytes: the mobile-web call's answer as a hostile server may
// send it.
#include <cstdint>
#include <optional>
#include <string>

#include "base/charset.h"
#include "fuzz_check.h"
#include "platform/thread_list_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velunar;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<platform::ThreadListJson> answer = platform::ReadThreadListJson(bytes);
  if (!answer) return 0;

  // The same object under a key the program does not read is stepped over whole.
  FUZZ_CHECK(platform::ReadThreadListJson("{\"aside\":" + bytes + "}") ==
             platform::ThreadListJson{});

  // Every text that comes out is UTF-8, whatever came in.
  FUZZ_CHECK(IsUtf8(answer->errorMessage));
  for (const std::string& author : answer->authors) FUZZ_CHECK(IsUtf8(author));

  // Space around the object changes nothing.
  FUZZ_CHECK(platform::ReadThreadListJson(" \n" + bytes + "\t ") == answer);
  return 0;
}
