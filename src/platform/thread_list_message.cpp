#include "platform/thread_list_message.h"

#include <limits>
#include <unordered_map>

#include "base/charset.h"

namespace velunar::platform {
namespace {

// The field numbers of the forum's messages that the program sends and reads; an answer's
// other fields are skipped.
namespace field {
// FrsPageReqIdl
constexpr int kRequestData = 1;
// DataReq
constexpr int kForum = 1;
constexpr int kRows = 2;
constexpr int kRowsNeeded = 3;
constexpr int kPage = 15;
constexpr int kCommon = 39;
constexpr int kSortType = 47;
// CommonReq (the forum's _client_type and _client_version)
constexpr int kClientType = 1;
constexpr int kClientVersion = 2;
// FrsPageResIdl
constexpr int kError = 1;
constexpr int kAnswerData = 2;
// Error
constexpr int kErrorNumber = 1;
constexpr int kErrorMessage = 2;
// DataRes
constexpr int kPageInfo = 4;
constexpr int kThreadList = 7;
constexpr int kUserList = 17;
constexpr int kPageData = 126;
// Page
constexpr int kCurrentPage = 3;
constexpr int kTotalPage = 5;
constexpr int kHasMore = 6;
// PageData
constexpr int kFeedList = 2;
// ThreadInfo
constexpr int kAuthor = 18;
constexpr int kAuthorId = 56;
// User
constexpr int kUserId = 2;
constexpr int kUserName = 3;
constexpr int kNameShow = 4;
}  // namespace field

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

// The messages and groups that protobuf's parser lets nest inside the outermost message.
constexpr int kNestingLimit = 100;

// An answer is read field by field in the protobuf wire format, with the rules of
// protobuf's own parser ("the parser" below), so that the forum's answers mean what they
// mean to its clients: a later value of a field replaces an earlier one, a message field
// given twice is merged, a known number with another wire type is skipped as unknown,
// unknown groups are checked as they are skipped, and text must be UTF-8. Most of an
// answer is fields the program does not read; they are only stepped over.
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
      case Tag(field::kUserId, kVarint):
        return reader.VarintAs(user.id);
      case Tag(field::kUserName, kLengthDelimited):
        return reader.Text(user.name);
      case Tag(field::kNameShow, kLengthDelimited):
        return reader.Text(user.nameShow);
      default:
        return reader.Skip(tag);
    }
  });
}

bool ReadThread(MessageReader& reader, Thread& thread) {
  return reader.ReadFields([&](std::uint32_t tag) {
    switch (tag) {
      case Tag(field::kAuthor, kLengthDelimited):
        return reader.Message([&](MessageReader& user) { return ReadUser(user, thread.author); });
      case Tag(field::kAuthorId, kVarint):
        return reader.VarintAs(thread.authorId);
      default:
        return reader.Skip(tag);
    }
  });
}

bool ReadPage(MessageReader& reader, ThreadListPage& page) {
  return reader.ReadFields([&](std::uint32_t tag) {
    switch (tag) {
      case Tag(field::kCurrentPage, kVarint):
        return reader.VarintAs(page.currentPage);
      case Tag(field::kTotalPage, kVarint):
        return reader.VarintAs(page.totalPage);
      case Tag(field::kHasMore, kVarint):
        return reader.VarintAs(page.hasMore);
      default:
        return reader.Skip(tag);
    }
  });
}

bool ReadPageData(MessageReader& reader, bool& feed) {
  return reader.ReadFields([&](std::uint32_t tag) {
    if (tag == Tag(field::kFeedList, kLengthDelimited)) feed = true;
    return reader.Skip(tag);
  });
}

struct Data {
  std::vector<Thread> threads;
  std::vector<User> users;
  std::optional<ThreadListPage> page;
  bool feed = false;
};

bool ReadData(MessageReader& reader, Data& data) {
  return reader.ReadFields([&](std::uint32_t tag) {
    switch (tag) {
      case Tag(field::kThreadList, kLengthDelimited):
        return reader.Message(
            [&](MessageReader& thread) { return ReadThread(thread, data.threads.emplace_back()); });
      case Tag(field::kUserList, kLengthDelimited):
        return reader.Message(
            [&](MessageReader& user) { return ReadUser(user, data.users.emplace_back()); });
      case Tag(field::kPageInfo, kLengthDelimited):
        // Given twice, the parts merge.
        if (!data.page) data.page.emplace();
        return reader.Message([&](MessageReader& page) { return ReadPage(page, *data.page); });
      case Tag(field::kPageData, kLengthDelimited):
        return reader.Message(
            [&](MessageReader& pageData) { return ReadPageData(pageData, data.feed); });
      default:
        return reader.Skip(tag);
    }
  });
}

bool ReadError(MessageReader& reader, std::int32_t& number, std::string_view& message) {
  return reader.ReadFields([&](std::uint32_t tag) {
    switch (tag) {
      case Tag(field::kErrorNumber, kVarint):
        return reader.VarintAs(number);
      case Tag(field::kErrorMessage, kLengthDelimited):
        return reader.Text(message);
      default:
        return reader.Skip(tag);
    }
  });
}

void AppendVarint(std::string& out, std::uint64_t value) {
  for (; value >= 0x80; value >>= 7) out += static_cast<char>((value & 0x7F) | 0x80);
  out += static_cast<char>(value);
}

// A negative int32 goes out sign-extended to ten bytes, as protobuf writes it.
void AppendVarintField(std::string& out, int number, std::int32_t value) {
  if (value == 0) return;
  AppendVarint(out, Tag(number, kVarint));
  AppendVarint(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

// `evenEmpty`: a message field that is set goes out even when it holds nothing.
void AppendBytesField(std::string& out, int number, std::string_view bytes,
                      bool evenEmpty = false) {
  if (bytes.empty() && !evenEmpty) return;
  AppendVarint(out, Tag(number, kLengthDelimited));
  AppendVarint(out, bytes.size());
  out += bytes;
}

std::string_view ShownName(const User& user) {
  return user.nameShow.empty() ? user.name : user.nameShow;
}

}  // namespace

ByteString EncodeThreadListQuery(const ThreadListQuery& query) {
  // Fields in number order, those at their default left out, as proto3 writes them.
  std::string common;
  AppendVarintField(common, field::kClientType, query.clientType);
  AppendBytesField(common, field::kClientVersion, query.clientVersion);
  std::string data;
  AppendBytesField(data, field::kForum, query.forum);
  AppendVarintField(data, field::kRows, query.rows);
  AppendVarintField(data, field::kRowsNeeded, query.rowsNeeded);
  AppendVarintField(data, field::kPage, query.page);
  AppendBytesField(data, field::kCommon, common);
  AppendVarintField(data, field::kSortType, query.sortType);
  std::string message;
  AppendBytesField(message, field::kRequestData, data, true);
  return message;
}

std::optional<ThreadListAnswer> DecodeThreadListAnswer(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  bool hasError = false;
  std::int32_t errorNumber = 0;
  std::string_view errorMessage;
  Data data;
  MessageReader reader(bytes, 0);
  const bool read = reader.ReadFields([&](std::uint32_t tag) {
    switch (tag) {
      case Tag(field::kError, kLengthDelimited):
        hasError = true;
        return reader.Message(
            [&](MessageReader& error) { return ReadError(error, errorNumber, errorMessage); });
      case Tag(field::kAnswerData, kLengthDelimited):
        return reader.Message([&](MessageReader& part) { return ReadData(part, data); });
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
  answer.page = data.page;
  answer.feedLayout = data.feed;
  std::unordered_map<std::int64_t, const User*> byId;
  for (const User& user : data.users) byId.try_emplace(user.id, &user);
  answer.authors.reserve(data.threads.size());
  for (const Thread& thread : data.threads) {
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
