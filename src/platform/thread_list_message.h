#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace velunar::platform {

// One thread-list request of the forum's client API (the protobuf FrsPageReqIdl). Fields
// left at 0 or empty are not sent, as proto3 does.
struct ThreadListQuery {
  std::string forum{};  // UTF-8, as the user typed it
  std::int32_t rows = 0;
  std::int32_t rowsNeeded = 0;
  // Sent as it is: pages count from 1, and the client libraries send 0 (nothing) for page 1.
  std::int32_t page = 0;
  std::int32_t sortType = 0;
  std::int32_t clientType = 0;
  std::string clientVersion{};
};

// The serialized request message.
ByteString EncodeThreadListQuery(const ThreadListQuery& query);

// The answer's page part: where the list stands.
struct ThreadListPage {
  std::int32_t currentPage = 0;
  std::int32_t totalPage = 0;
  std::int32_t hasMore = 0;  // 0: this is the list's last page

  bool operator==(const ThreadListPage&) const = default;
};

// What the program reads of an answer (the protobuf FrsPageResIdl).
struct ThreadListAnswer {
  std::int32_t errorNumber = 0;
  std::string errorMessage;  // UTF-8, as sent
  // One entry a thread, in list order: its author's display name (name_show), or the
  // account name where that is empty; empty when neither the thread nor the user list
  // names its author. UTF-8, as sent.
  std::vector<std::string> authors;
  // Absent when the answer has no page part.
  std::optional<ThreadListPage> page;
  // The answer holds a feed (page_data with a feed_list), a layout in which threads name
  // their authors only by id.
  bool feedLayout = false;

  bool operator==(const ThreadListAnswer&) const = default;
};

// nullopt when `bytes` is not a well-formed answer message: it does not parse, a text in it
// is not UTF-8, or it lacks the error part that every answer carries (an empty body).
std::optional<ThreadListAnswer> DecodeThreadListAnswer(std::string_view bytes);

}  // namespace velunar::platform
