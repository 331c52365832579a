// DecodeThreadListAnswer on fuzzed bytes: the client API's answer as a hostile server may
// send it, read as protobuf's own parser reads it into the generated messages.
#include <google/protobuf/stubs/logging.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/charset.h"
#include "fuzz_check.h"
#include "platform/thread_list_message.h"
#include "thread_list.pb.h"

namespace velunar {
namespace {

namespace pb = velunar::thread_list;

const std::string& ShownName(const pb::User& user) {
  return user.name_show().empty() ? user.name() : user.name_show();
}

// The answer as the generated messages give it.
std::optional<platform::ThreadListAnswer> Parsed(const std::string& bytes) {
  pb::FrsPageResIdl message;
  if (!message.ParseFromString(bytes) || !message.has_error()) return std::nullopt;
  platform::ThreadListAnswer answer;
  answer.errorNumber = message.error().errorno();
  answer.errorMessage = message.error().errmsg();
  std::unordered_map<std::int64_t, const pb::User*> users;
  for (const pb::User& user : message.data().user_list()) users.try_emplace(user.id(), &user);
  for (const pb::ThreadInfo& thread : message.data().thread_list()) {
    const pb::User* author = nullptr;
    if (thread.author().id() != 0) {
      author = &thread.author();
    } else if (thread.author_id() != 0) {
      const auto found = users.find(thread.author_id());
      if (found != users.end()) author = found->second;
    }
    answer.authors.push_back(author ? ShownName(*author) : std::string());
  }
  return answer;
}

}  // namespace
}  // namespace velunar

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The parser logs each text that is not UTF-8.
  google::protobuf::SetLogHandler(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velunar;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<platform::ThreadListAnswer> answer = platform::DecodeThreadListAnswer(bytes);
  FUZZ_CHECK(answer == Parsed(bytes));
  if (!answer) return 0;

  // Every text that comes out is UTF-8, whatever came in.
  FUZZ_CHECK(IsUtf8(answer->errorMessage));
  for (const std::string& author : answer->authors) FUZZ_CHECK(IsUtf8(author));

  // A message sent twice over is one message with its lists twice over (and its single
  // fields as they were): the same error and every thread's author twice, in order.
  const std::optional<platform::ThreadListAnswer> twice =
      platform::DecodeThreadListAnswer(bytes + bytes);
  FUZZ_CHECK(twice);
  FUZZ_CHECK(twice->errorNumber == answer->errorNumber);
  FUZZ_CHECK(twice->errorMessage == answer->errorMessage);
  FUZZ_CHECK(twice->authors.size() == 2 * answer->authors.size());
  for (std::size_t i = 0; i < twice->authors.size(); ++i) {
    FUZZ_CHECK(twice->authors[i] == answer->authors[i % answer->authors.size()]);
  }
  return 0;
}
