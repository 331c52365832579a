#pragma once

// Answers of the forum's client API written out field by field in the protobuf wire
// format, so that tests do not make their inputs with the code they test.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velunar::test::wire {

inline std::string Varint(std::uint64_t value) {
  std::string out;
  do {
    const auto low = static_cast<char>(value & 0x7F);
    value >>= 7;
    out += value ? static_cast<char>(low | 0x80) : low;
  } while (value);
  return out;
}

// A varint field.
inline std::string Number(int field, std::int64_t value) {
  return Varint(static_cast<std::uint64_t>(field) << 3) + Varint(static_cast<std::uint64_t>(value));
}

// A length-delimited field: a string, bytes or a nested message.
inline std::string Bytes(int field, std::string_view bytes) {
  return Varint((static_cast<std::uint64_t>(field) << 3) | 2) + Varint(bytes.size()) +
         std::string(bytes);
}

struct User {
  std::int64_t id = 0;
  std::string name;
  std::string nameShow;
};

struct Thread {
  std::int64_t authorId = 0;
  std::optional<User> author;
};

inline std::string UserMessage(const User& user) {
  std::string out;
  if (user.id) out += Number(2, user.id);
  if (!user.name.empty()) out += Bytes(3, user.name);
  if (!user.nameShow.empty()) out += Bytes(4, user.nameShow);
  return out;
}

// What an answer's data says beside its lists: its page part {has_more}, when it has one,
// and a feed (page_data {feed_list}).
struct Layout {
  std::optional<std::int32_t> hasMore;
  bool feed = false;
};

// An FrsPageResIdl: error {errorno, errmsg}, data {page, thread_list, user_list,
// page_data}.
inline std::string Answer(std::int32_t errorNumber, std::string_view errorMessage,
                          const std::vector<Thread>& threads, const std::vector<User>& users = {},
                          const Layout& layout = {}) {
  std::string error;
  if (errorNumber) error += Number(1, errorNumber);
  if (!errorMessage.empty()) error += Bytes(2, errorMessage);
  std::string data;
  if (layout.hasMore) data += Bytes(4, *layout.hasMore ? Number(6, *layout.hasMore) : "");
  for (const Thread& thread : threads) {
    std::string info = Number(1, 9000000001);
    if (thread.author) info += Bytes(18, UserMessage(*thread.author));
    if (thread.authorId) info += Number(56, thread.authorId);
    data += Bytes(7, info);
  }
  for (const User& user : users) data += Bytes(17, UserMessage(user));
  if (layout.feed) data += Bytes(126, Bytes(2, Number(1, 42)));
  return Bytes(1, error) + Bytes(2, data);
}

}  // namespace velunar::test::wire
