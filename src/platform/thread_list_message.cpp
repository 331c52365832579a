#include "platform/thread_list_message.h"

#include <limits>
#include <unordered_map>

#include <google/protobuf/arena.h>

#include "thread_list.pb.h"

namespace velunar::platform {

namespace pb = velunar::thread_list;

namespace {

const std::string& ShownName(const pb::User& user) {
  return user.name_show().empty() ? user.name() : user.name_show();
}

}  // namespace

ByteString EncodeThreadListQuery(const ThreadListQuery& query) {
  pb::FrsPageReqIdl message;
  pb::DataReq& data = *message.mutable_data();
  data.set_kw(query.forum);
  data.set_rn(query.rows);
  data.set_rn_need(query.rowsNeeded);
  data.set_pn(query.page);
  data.set_sort_type(query.sortType);
  // A message field is sent even when empty once it is set; leave it out like the rest.
  if (query.clientType != 0 || !query.clientVersion.empty()) {
    data.mutable_common()->set_client_type(query.clientType);
    data.mutable_common()->set_client_version(query.clientVersion);
  }
  return message.SerializeAsString();
}

std::optional<ThreadListAnswer> DecodeThreadListAnswer(std::string_view bytes) {
  // The message and its strings live in one arena, started on the stack: an answer is
  // parsed into dozens of small objects, and this is one of them per page.
  char firstBlock[16 * 1024];
  google::protobuf::ArenaOptions options;
  options.initial_block = firstBlock;
  options.initial_block_size = sizeof firstBlock;
  google::protobuf::Arena arena(options);
  pb::FrsPageResIdl& message = *google::protobuf::Arena::CreateMessage<pb::FrsPageResIdl>(&arena);
  // Every answer carries its error part (errorno 0 on success); without it the bytes are
  // not an answer, however well they parse (an empty body does).
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      !message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) ||
      !message.has_error()) {
    return std::nullopt;
  }
  ThreadListAnswer answer;
  answer.errorNumber = message.error().errorno();
  answer.errorMessage = message.error().errmsg();

  std::unordered_map<std::int64_t, const pb::User*> users;
  for (const pb::User& user : message.data().user_list()) users.try_emplace(user.id(), &user);

  answer.authors.reserve(message.data().thread_list_size());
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

}  // namespace velunar::platform
