#include "platform/thread_list_message.h"

#include <limits>
#include <unordered_map>

#include "base/charset.h"
#include "thread_list.pb.h"

namespace velunar::platform {

namespace pb = velunar::thread_list;

namespace {

enum WireType : std::uint32_t {
  kVarint = 0,
  kFixed64 = 1,
  kLengthDelimited = 2,
  kStartGroup = 3,
  kEndGroup = 4,
  kFixed32 = 5,
};

constexpr std::uint32_t Tag(int number, WireType type) {
  return static_cast<std::uint32_t>(number) << 3 | type;
}

// The messages and groups the parser lets nest inside the outermost message.
constexpr int kNestingLimit = 100;

// An answer is read field by field rather than parsed into its generated messages: the
// parser keeps a copy of every field it does not know, and the forum's answers are mostly
// such fields. The reading keeps the parser's rules: a later value of a field replaces an
// earlier one, a message field given twice is merged, a known number with another wire type
// is skipped as unknown, unknown groups are checked as they are skipped, and text must be
// UTF-8.
class MessageReader {
 public:
  MessageReader(std::string_view bytes, int depth) : rest_(bytes), depth_(depth) {}

  // Reads the message's fields in turn: `readField(tag)` reads those it knows with the
  // functions below and leaves the rest to Skip; false when the message is malformed.
  template <class ReadField>
  bool ReadFields(ReadField&& readField) {
    while (!rest_.empty()) {
      std::uint32_t tag = 0;
      if (!ReadTag(tag) || !IsFieldTag(tag) || !readField(tag)) return false;
    }
    return true;
  }

  // A varint of at most `maxBytes` bytes (ten for a value, as in the parser).
  bool Varint(std::uint64_t& value, int maxBytes = 10) {
    value = 0;
    for (int shift = 0; shift < 7 * maxBytes && !rest_.empty(); shift += 7) {
      const auto byte = static_cast<unsigned char>(rest_.front());
      rest_.remove_prefix(1);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (byte < 0x80) return true;
    }
    return false;
  }

  // A varint field's value as the field's type takes it: its low bits.
  template <class Int>
  bool VarintAs(Int& value) {
    std::uint64_t bits = 0;
    if (!Varint(bits)) return false;
    value = static_cast<Int>(bits);
    return true;
  }

  // A length-delimited field's bytes. The parser takes at most five bytes of size.
  bool Bytes(std::string_view& bytes) {
    std::uint64_t size = 0;
    if (!Varint(size, 5) || size > rest_.size()) return false;
    bytes = rest_.substr(0, size);
    rest_.remove_prefix(size);
    return true;
  }

  bool Text(std::string_view& text) { return Bytes(text) && IsUtf8(text); }

  // Reads a nested message with `read(reader)`.
  template <class Read>
  bool Message(Read&& read) {
    std::string_view bytes;
    if (!Bytes(bytes) || depth_ >= kNestingLimit) return false;
    MessageReader nested(bytes, depth_ + 1);
    return read(nested);
  }

  // Skips a field this program does not read.
  bool Skip(std::uint32_t tag) {
    std::uint64_t number = 0;
    std::string_view bytes;
    switch (tag & 7) {
      case kVarint:
        return Varint(number);
      case kFixed64:
        return Fixed(8);
      case kLengthDelimited:
        return Bytes(bytes);
      case kStartGroup:
        return SkipGroup(tag);
      case kFixed32:
        return Fixed(4);
      default:
        return false;
    }
  }

 private:
  // A tag takes at most five bytes; the bits past 32 fall away, as in the parser.
  bool ReadTag(std::uint32_t& tag) {
    std::uint64_t value = 0;
    if (!Varint(value, 5)) return false;
    tag = static_cast<std::uint32_t>(value);
    return true;
  }

  // Field number 0 and a group's end are no fields: the parser stops the message there,
  // and the message then fails.
  static bool IsFieldTag(std::uint32_t tag) { return tag >> 3 != 0 && (tag & 7) != kEndGroup; }

  bool Fixed(std::size_t size) {
    if (rest_.size() < size) return false;
    rest_.remove_prefix(size);
    return true;
  }

  bool SkipGroup(std::uint32_t startTag) {
    if (depth_ >= kNestingLimit) return false;
    ++depth_;
    const std::uint32_t endTag = (startTag & ~7u) | kEndGroup;
    for (;;) {
      std::uint32_t tag = 0;
      if (!ReadTag(tag)) return false;
      if (tag == endTag) break;
      if (!IsFieldTag(tag) || !Skip(tag)) return false;
    }
    --depth_;
    return true;
  }

  std::string_view rest_;
  int depth_;
};

struct User {
  std::int64_t id = 0;
  std::string_view name;
  std::string_view nameShow;
};

struct Thread {
  User author;
  std::int64_t authorId = 0;
};

bool ReadUser(MessageReader& reader, User& user) {
  return reader.ReadFields([&](std::uint32_t tag) {
    switch (tag) {
      case Tag(pb::User::kIdFieldNumber, kVarint):
        return reader.VarintAs(user.id);
      case Tag(pb::User::kNameFieldNumber, kLengthDelimited):
        return reader.Text(user.name);
      case Tag(pb::User::kNameShowFieldNumber, kLengthDelimited):
        return reader.Text(user.nameShow);
      default:
        return reader.Skip(tag);
    }
  });
}

bool ReadThread(MessageReader& reader, Thread& thread) {
  return reader.ReadFields([&](std::uint32_t tag) {
    switch (tag) {
      case Tag(pb::ThreadInfo::kAuthorFieldNumber, kLengthDelimited):
        return reader.Message([&](MessageReader& user) { return ReadUser(user, thread.author); });
      case Tag(pb::ThreadInfo::kAuthorIdFieldNumber, kVarint):
        return reader.VarintAs(thread.authorId);
      default:
        return reader.Skip(tag);
    }
  });
}

bool ReadData(MessageReader& reader, std::vector<Thread>& threads, std::vector<User>& users) {
  return reader.ReadFields([&](std::uint32_t tag) {
    switch (tag) {
      case Tag(pb::DataRes::kThreadListFieldNumber, kLengthDelimited):
        return reader.Message(
            [&](MessageReader& thread) { return ReadThread(thread, threads.emplace_back()); });
      case Tag(pb::DataRes::kUserListFieldNumber, kLengthDelimited):
        return reader.Message(
            [&](MessageReader& user) { return ReadUser(user, users.emplace_back()); });
      default:
        return reader.Skip(tag);
    }
  });
}

bool ReadError(MessageReader& reader, std::int32_t& number, std::string_view& message) {
  return reader.ReadFields([&](std::uint32_t tag) {
    switch (tag) {
      case Tag(pb::Error::kErrornoFieldNumber, kVarint):
        return reader.VarintAs(number);
      case Tag(pb::Error::kErrmsgFieldNumber, kLengthDelimited):
        return reader.Text(message);
      default:
        return reader.Skip(tag);
    }
  });
}

std::string_view ShownName(const User& user) {
  return user.nameShow.empty() ? user.name : user.nameShow;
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
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  bool hasError = false;
  std::int32_t errorNumber = 0;
  std::string_view errorMessage;
  std::vector<Thread> threads;
  std::vector<User> users;
  MessageReader reader(bytes, 0);
  const bool read = reader.ReadFields([&](std::uint32_t tag) {
    switch (tag) {
      case Tag(pb::FrsPageResIdl::kErrorFieldNumber, kLengthDelimited):
        hasError = true;
        return reader.Message(
            [&](MessageReader& error) { return ReadError(error, errorNumber, errorMessage); });
      case Tag(pb::FrsPageResIdl::kDataFieldNumber, kLengthDelimited):
        return reader.Message([&](MessageReader& data) { return ReadData(data, threads, users); });
      default:
        return reader.Skip(tag);
    }
  });
  // Every answer carries its error part (errorno 0 on success); without it the bytes are
  // not an answer, however well they read (an empty body does).
  if (!read || !hasError) return std::nullopt;

  ThreadListAnswer answer;
  answer.errorNumber = errorNumber;
  answer.errorMessage = errorMessage;
  std::unordered_map<std::int64_t, const User*> byId;
  for (const User& user : users) byId.try_emplace(user.id, &user);
  answer.authors.reserve(threads.size());
  for (const Thread& thread : threads) {
    const User* author = nullptr;
    if (thread.author.id != 0) {
      author = &thread.author;
    } else if (thread.authorId != 0) {
      const auto found = byId.find(thread.authorId);
      if (found != byId.end()) author = found->second;
    }
    answer.authors.emplace_back(author ? ShownName(*author) : std::string_view());
  }
  return answer;
}

}  // namespace velunar::platform
