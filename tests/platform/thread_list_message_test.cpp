#include "platform/thread_list_message.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace velunar::platform {
namespace {

using namespace std::string_literals;

// Two digits make one byte, so "0a1b" gives 0x0A 0x1B. A single digit left at the end is dropped
// by the loop bound, so inputs need an even length.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

// Walking the bytes as unsigned char keeps values from 0x80 up from becoming negative indexes into
// kDigits: 0xE6 gives digits 14 and 6, "e6".
std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

// The protobuf wire format, written out by hand so that the answers under test do not come
// from the code under test.
std::string Varint(std::uint64_t value) {
  // The low seven bits go first, and 0x80 marks that more bytes follow. For 300 the loop writes
  // 0xAC (44 with the mark) and leaves 2, giving ac 02. Values below 0x80, zero included, skip the
  // loop and take one byte.
  std::string bytes;
  for (; value >= 0x80; value >>= 7) bytes += static_cast<char>((value & 0x7F) | 0x80);
  return bytes + static_cast<char>(value);
}

// The wire type of a varint is 0, so the tag is just the number shifted by three: field 56 with
// 1001 gives c0 03 e9 07. A negative value becomes a 64-bit unsigned one first, which is why -1
// takes ten bytes.
std::string VarintField(int number, std::int64_t value) {
  return Varint(static_cast<std::uint64_t>(number) << 3) +
         Varint(static_cast<std::uint64_t>(value));
}

// Wire type 2 serves strings and nested messages alike. Empty content still writes a tag and a
// zero length, so LengthField(1, "") is 0a 00: a part that is present but holds nothing.
std::string LengthField(int number, std::string_view bytes) {
  return Varint((static_cast<std::uint64_t>(number) << 3) | 2) + Varint(bytes.size()) +
         std::string(bytes);
}

// Wire type 1 calls for 8 bytes and wire type 5 for 4. The size is left to the caller so that a
// case can also write a field that is too short.
std::string FixedField(int number, int wireType, std::size_t size) {
  return Varint((static_cast<std::uint64_t>(number) << 3) | wireType) + std::string(size, '\x05');
}

// A group (wire types 3 and 4): start tag, fields, end tag of the same number.
std::string Group(int number, std::string_view fields) {
  // For field 90 the start tag is 723, written d3 05, and the end tag 724, written d4 05. No
  // length is written, so a reader has to walk the fields to find the end.
  return Varint((static_cast<std::uint64_t>(number) << 3) | 3) + std::string(fields) +
         Varint((static_cast<std::uint64_t>(number) << 3) | 4);
}

// `levels` groups of field 90, each inside the one before.
std::string NestedGroups(int levels) {
  // Builds from the inside out: each pass wraps what is there so far, so the first group made is
  // the innermost and is empty.
  std::string bytes;
  for (int i = 0; i < levels; ++i) bytes = Group(90, bytes);
  return bytes;
}

// A repeated message field is the same field written once per item, in order; an empty list adds
// no bytes.
std::string Repeated(int number, std::initializer_list<std::string> items) {
  std::string bytes;
  for (const std::string& item : items) bytes += LengthField(number, item);
  return bytes;
}

// User: id = 2, name = 3, name_show = 4; fields at their default are left out.
std::string User(std::int64_t id, std::string_view name, std::string_view nameShow) {
  // An id of 0 writes no id field at all. That lets a case merge in a further part without
  // touching an id given earlier; setting the id back to 0 takes an explicit VarintField(2, 0).
  std::string bytes = id != 0 ? VarintField(2, id) : "";
  if (!name.empty()) bytes += LengthField(3, name);
  if (!nameShow.empty()) bytes += LengthField(4, nameShow);
  return bytes;
}

// ThreadInfo: author = 18, author_id = 56.
std::string Thread(std::optional<std::string> author, std::int64_t authorId) {
  // nullopt leaves the author field out, while an empty string would write an author part with no
  // fields in it.
  std::string bytes = author ? LengthField(18, *author) : "";
  if (authorId != 0) bytes += VarintField(56, authorId);
  return bytes;
}

// FrsPageResIdl: error = 1 {errorno = 1, errmsg = 2}, data = 2 {thread_list = 7,
// user_list = 17}.
std::string Answer(std::int32_t errorNumber, std::string_view errorMessage,
                   std::initializer_list<std::string> threads,
                   std::initializer_list<std::string> users) {
  // The error part, with its number and message, is written even for 0 and "", because an answer
  // without an error part is refused. The data part is also written when both lists are empty.
  return LengthField(1, VarintField(1, errorNumber) + LengthField(2, errorMessage)) +
         LengthField(2, Repeated(7, threads) + Repeated(17, users));
}

// The answer of the protocol note's worked example: errorno 0, errmsg "success", forum
// and page parts, one thread (id, title, author_id 1001) and one user (1001, "acct_name",
// "显示名", portrait).
constexpr std::string_view kWorkedAnswerHex =
    "0a0b0800120773756363657373125a120b088d982b1205737465616d2208081e1801280230013a110881b4c4c3"
    "211a057469746c65c003e9078a012d10e9071a09616363745f6e616d652209e698bee7a4bae5908d2a127462"
    "2e312e61626364313233342e58585858";

struct EncodeCase {
  const char* what;
  ThreadListQuery query;
  std::string_view hex;
};

// GoogleTest uses this to show the parameter by its description instead of dumping the struct's
// raw bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) {
  *os << c.what;
}

class ThreadListQueryEncoding : public testing::TestWithParam<EncodeCase> {};

TEST_P(ThreadListQueryEncoding, WritesTheWireBytes) {
  EXPECT_EQ(ToHex(EncodeThreadListQuery(GetParam().query)), GetParam().hex);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, ThreadListQueryEncoding,
    testing::Values(
        // data(1) {kw(1) "steam", rn(2) 30, rn_need(3) 35, common(39) {client type(1) 2,
        // version(2) "12.64.1.1"}}: page 1 and no sort are left out.
        EncodeCase{"the protocol note's worked example",
                   {.forum = "steam",
                    .rows = 30,
                    .rowsNeeded = 35,
                    .clientType = 2,
                    .clientVersion = "12.64.1.1"},
                   "0a1b0a05737465616d101e1823ba020d0802120931322e36342e312e31"},
        // data (33 bytes) {kw "李毅" (e69d8e e6af85), rn 50 (10 32), rn_need 55 (18 37),
        // pn(15) 3 (78 03), common (ba02 0d ...), sort_type(47) 6 (f802 06)}.
        EncodeCase{"a later page as the program asks for it",
                   {.forum = "李毅",
                    .rows = 50,
                    .rowsNeeded = 55,
                    .page = 3,
                    .sortType = 6,
                    .clientType = 2,
                    .clientVersion = "12.64.1.1"},
                   "0a210a06e69d8ee6af85103218377803ba020d0802120931322e36342e312e31f80206"},
        // A negative number goes out in ten bytes, as protobuf writes an int32; a message
        // with nothing set is still sent, empty.
        EncodeCase{"a negative page", {.page = -2}, "0a0b78feffffffffffffffff01"},
        EncodeCase{"nothing set", {}, "0a00"},
        // pn 300 takes two varint bytes (ac 02); without a client part there is no
        // common field at all.
        EncodeCase{"a page past 127 and no client part",
                   {.forum = "a",
                    .rows = 50,
                    .rowsNeeded = 55,
                    .page = 300,
                    .sortType = 1,
                    .clientType = 0,
                    .clientVersion = ""},
                   "0a0d0a01611032183778ac02f80201"}));

struct DecodeCase {
  const char* what;
  std::string bytes;
  std::int32_t errorNumber;
  std::string errorMessage;
  std::vector<std::string> authors;
  std::optional<ThreadListPage> page = std::nullopt;
  bool feedLayout = false;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.what;
}

class ThreadListAnswerDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(ThreadListAnswerDecoding, ReadsErrorAuthorsAndPage) {
  const DecodeCase& c = GetParam();
  const std::optional<ThreadListAnswer> answer = DecodeThreadListAnswer(c.bytes);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->errorNumber, c.errorNumber);
  EXPECT_EQ(answer->errorMessage, c.errorMessage);
  EXPECT_EQ(answer->authors, c.authors);
  EXPECT_EQ(answer->page, c.page);
  EXPECT_EQ(answer->feedLayout, c.feedLayout);
}

// Page: current_page = 3, total_page = 5, has_more = 6; page_size = 1 and the rest unread.
std::string Page(std::int32_t current, std::int32_t total, std::int32_t hasMore) {
  return VarintField(1, 30) + VarintField(3, current) + VarintField(4, 900) +
         VarintField(5, total) + VarintField(6, hasMore) + VarintField(7, 1);
}

// A varint, a fixed64 and a fixed32 field of numbers no layout uses, added at every level
// beside the forum's own fields that the program does not read.
const std::string kUnknownFields = VarintField(90, 1) + Varint((91 << 3) | 1) +
                                   std::string(8, '\x01') + Varint((92 << 3) | 5) +
                                   std::string(4, '\x02');

INSTANTIATE_TEST_SUITE_P(
    Answers, ThreadListAnswerDecoding,
    testing::Values(
        DecodeCase{"the protocol note's worked example",
                   FromHex(kWorkedAnswerHex),
                   0,
                   "success",
                   {"显示名"},
                   ThreadListPage{.currentPage = 1, .totalPage = 2, .hasMore = 1}},
        DecodeCase{
            "the list's last page",
            LengthField(1, "") + LengthField(2, LengthField(4, Page(3, 3, 0)) +
                                                    LengthField(7, Thread(User(7, "", "a"), 0))),
            0,
            "",
            {"a"},
            ThreadListPage{.currentPage = 3, .totalPage = 3, .hasMore = 0}},
        DecodeCase{"page parts given twice merge, the later value winning",
                   LengthField(1, "") + LengthField(2, LengthField(4, Page(1, 2, 1))) +
                       LengthField(2, LengthField(4, VarintField(6, 0) + VarintField(3, 2))),
                   0,
                   "",
                   {},
                   ThreadListPage{.currentPage = 2, .totalPage = 2, .hasMore = 0}},
        DecodeCase{"an empty page part is one at its defaults",
                   LengthField(1, "") + LengthField(2, LengthField(4, "")),
                   0,
                   "",
                   {},
                   ThreadListPage{}},
        DecodeCase{"a feed: page_data with a feed_list, its authors only by id",
                   LengthField(1, "") +
                       LengthField(2, LengthField(126, VarintField(1, 3) +
                                                           LengthField(2, VarintField(1, 1001)))),
                   0,
                   "",
                   {},
                   std::nullopt,
                   true},
        DecodeCase{"page_data without a feed_list is no feed",
                   LengthField(1, "") + LengthField(2, LengthField(126, VarintField(1, 3))),
                   0,
                   "",
                   {}},
        DecodeCase{"author inline",
                   Answer(0, "success", {Thread(User(7, "acct", "名字"), 0)}, {}),
                   0,
                   "success",
                   {"名字"}},
        DecodeCase{"an inline author wins over author_id",
                   Answer(0, "", {Thread(User(7, "", "inline"), 8)}, {User(8, "", "listed")}),
                   0,
                   "",
                   {"inline"}},
        DecodeCase{"author through user_list",
                   Answer(0, "", {Thread(std::nullopt, 8)},
                          {User(9, "", "other"), User(8, "acct", "listed")}),
                   0,
                   "",
                   {"listed"}},
        DecodeCase{"an inline author of id 0 does not count",
                   Answer(0, "", {Thread(User(0, "", "ghost"), 8)}, {User(8, "", "listed")}),
                   0,
                   "",
                   {"listed"}},
        DecodeCase{"empty name_show gives name",
                   Answer(0, "", {Thread(User(7, "inline_acct", ""), 0), Thread(std::nullopt, 8)},
                          {User(8, "listed_acct", "")}),
                   0,
                   "",
                   {"inline_acct", "listed_acct"}},
        DecodeCase{
            "nothing names the author",
            Answer(0, "",
                   {Thread(std::nullopt, 99), Thread(std::nullopt, 0), Thread(User(7, "", ""), 0)},
                   {User(8, "", "listed")}),
            0,
            "",
            {"", "", ""}},
        DecodeCase{
            "list order, repeats kept",
            Answer(0, "",
                   {Thread(std::nullopt, 8), Thread(User(7, "", "b"), 0), Thread(std::nullopt, 8)},
                   {User(8, "", "a")}),
            0,
            "",
            {"a", "b", "a"}},
        DecodeCase{
            "errorno with errmsg", Answer(110003, "贴吧不存在", {}, {}), 110003, "贴吧不存在", {}},
        DecodeCase{
            "a negative errorno (ten varint bytes)", Answer(-1, "busy", {}, {}), -1, "busy", {}},
        DecodeCase{
            "empty thread list", Answer(0, "success", {}, {User(8, "", "a")}), 0, "success", {}},
        DecodeCase{"an error part at its defaults and no data", LengthField(1, ""), 0, "", {}},
        DecodeCase{
            "unknown fields skipped at every level",
            kUnknownFields +
                LengthField(1, kUnknownFields + VarintField(1, 0) + LengthField(2, "success")) +
                LengthField(
                    2, LengthField(2, VarintField(1, 707597) + LengthField(2, "steam")) +
                           LengthField(4, VarintField(1, 30)) +
                           LengthField(7, VarintField(1, 9000000001) + LengthField(3, "title") +
                                              VarintField(56, 1001) + kUnknownFields) +
                           LengthField(17, User(1001, "", "显示名") + LengthField(5, "tb.1.abcd") +
                                               kUnknownFields)),
            0,
            "success",
            {"显示名"},
            ThreadListPage{}},
        DecodeCase{"unknown groups skipped, nested, and a known number inside one left alone",
                   LengthField(1, Group(90, VarintField(1, 5) + Group(91, LengthField(2, "x")))) +
                       LengthField(2, LengthField(7, Thread(User(7, "", "a"), 0) +
                                                         Group(92, FixedField(18, 1, 8) +
                                                                       FixedField(4, 5, 4)))),
                   0,
                   "",
                   {"a"}},
        DecodeCase{"a known number with another wire type is an unknown field",
                   LengthField(1, VarintField(2, 5) + LengthField(1, "7")) +
                       LengthField(2, LengthField(7, VarintField(18, 3) + LengthField(56, "8") +
                                                         LengthField(18, User(7, "", "a")))),
                   0,
                   "",
                   {"a"}},
        DecodeCase{"fields given twice: the later value wins and message parts merge",
                   LengthField(1, VarintField(1, 4) + LengthField(2, "first")) +
                       LengthField(2, LengthField(7, Thread(User(7, "", "b"), 0))) +
                       LengthField(1, LengthField(2, "second") + VarintField(1, 9)) +
                       LengthField(2, LengthField(7, LengthField(18, User(3, "acct", "")) +
                                                         LengthField(18, LengthField(3, "")) +
                                                         LengthField(18, User(0, "", "shown")))),
                   9,
                   "second",
                   {"b", "shown"}},
        DecodeCase{
            "an id set back to 0 by a later value no longer names the author",
            Answer(0, "", {Thread(User(7, "", "inline"), 8) + LengthField(18, VarintField(2, 0))},
                   {User(8, "", "listed")}),
            0,
            "",
            {"listed"}},
        DecodeCase{
            "groups nested a hundred deep", LengthField(1, "") + NestedGroups(100), 0, "", {}},
        DecodeCase{"a ten-byte varint and a size written long",
                   LengthField(1, Varint(1 << 3) + "\x85\x80\x80\x80\x80\x80\x80\x80\x80\x7f"s +
                                      Varint(2 << 3 | 2) + "\x82\x80\x80\x80\x00ok"s),
                   5,
                   "ok",
                   {}}));

// Bytes holding a zero are written with the s suffix, which keeps the full length; a plain literal
// would end at the first zero.
struct RefusedCase {
  const char* what;
  std::string bytes;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.what;
}

class ThreadListAnswerRefusal : public testing::TestWithParam<RefusedCase> {};

TEST_P(ThreadListAnswerRefusal, GivesNothing) {
  // One bad spot refuses the whole answer; no partly filled result comes back.
  EXPECT_EQ(DecodeThreadListAnswer(GetParam().bytes), std::nullopt);
}

// The HTML fails on its first byte: "<" is 0x3C, the end-group tag of field 7 with no group open.
// In 0a 7f 08 00 the length claims 127 bytes and two follow. The bytes ed a0 80 would encode a
// surrogate, which UTF-8 forbids, and they are refused even though a later name replaces them. The
// limits sit one step past accepted cases: 101 nested groups against 100, eleven varint bytes
// against ten, six size bytes against five. Inside a part, 100 groups are already too many, since
// the part takes up a level.
INSTANTIATE_TEST_SUITE_P(
    NotAnswers, ThreadListAnswerRefusal,
    testing::Values(
        RefusedCase{"empty bytes", ""},
        RefusedCase{"data without an error part",
                    LengthField(2, LengthField(7, Thread(User(7, "", "a"), 0)))},
        RefusedCase{"garbage bytes", "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"},
        RefusedCase{"the worked example cut short",
                    FromHex(kWorkedAnswerHex.substr(0, kWorkedAnswerHex.size() - 2))},
        RefusedCase{"a length past the end", "\x0a\x7f\x08\x00"s},
        RefusedCase{"HTML text",
                    "<!DOCTYPE html><html><head><title>百度安全验证</title></head></html>"},
        RefusedCase{"a name that is not UTF-8",
                    Answer(0, "", {Thread(User(7, "", "\xc3\x28"), 0)}, {})},
        RefusedCase{"an unread name that is not UTF-8, later replaced",
                    Answer(0, "", {}, {User(8, "\xed\xa0\x80", "") + LengthField(3, "fine")})},
        RefusedCase{"a zero tag", LengthField(1, "") + "\x00"s},
        RefusedCase{"field number 0", LengthField(1, "") + VarintField(0, 1)},
        RefusedCase{"an end-group tag outside a group", LengthField(1, "") + Varint(90 << 3 | 4)},
        RefusedCase{"an end-group tag inside a part", LengthField(1, Varint(90 << 3 | 4))},
        RefusedCase{"a group ended by another number",
                    LengthField(1, "") + Varint(90 << 3 | 3) + Varint(91 << 3 | 4)},
        RefusedCase{"a group that never ends", LengthField(1, "") + Varint(90 << 3 | 3)},
        RefusedCase{"a group that ends past its part",
                    LengthField(1, Varint(90 << 3 | 3)) + Varint(90 << 3 | 4)},
        RefusedCase{"groups nested past a hundred deep", LengthField(1, "") + NestedGroups(101)},
        RefusedCase{"groups nested a hundred deep inside a part",
                    LengthField(1, NestedGroups(100))},
        RefusedCase{"wire type 6", LengthField(1, "") + Varint(90 << 3 | 6)},
        RefusedCase{"a fixed field cut short", LengthField(1, "") + FixedField(90, 1, 7)},
        RefusedCase{"an eleven-byte varint",
                    LengthField(1, Varint(1 << 3) + std::string(10, '\x80') + "\x01")},
        RefusedCase{"a size written in six bytes",
                    LengthField(1, "") + Varint(90 << 3 | 2) + "\x80\x80\x80\x80\x80\x00"s}));

}  // namespace
}  // namespace velunar::platform
