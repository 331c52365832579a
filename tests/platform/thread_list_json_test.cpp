#include "platform/thread_list_json.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "support/mobile_json.h"

namespace velunar::platform {
namespace {

using namespace std::string_literals;
namespace json = test::json;

struct ReadCase {
  const char* what;
  std::string bytes;
  std::optional<ThreadListJson> answer;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.what;
}

class ThreadListJsonReading : public testing::TestWithParam<ReadCase> {};

TEST_P(ThreadListJsonReading, ReadsWhatTheProgramNeeds) {
  const std::optional<ThreadListJson> answer = ReadThreadListJson(GetParam().bytes);
  ASSERT_EQ(answer.has_value(), GetParam().answer.has_value());
  if (!answer) return;
  EXPECT_EQ(answer->error, GetParam().answer->error);
  EXPECT_EQ(answer->errorMessage, GetParam().answer->errorMessage);
  EXPECT_EQ(answer->forumNull, GetParam().answer->forumNull);
  EXPECT_EQ(answer->authors, GetParam().answer->authors);
  EXPECT_EQ(answer->hasMore, GetParam().answer->hasMore);
}

ThreadListJson Listed(std::vector<std::string> authors, std::optional<bool> hasMore) {
  ThreadListJson answer;
  answer.errorMessage = "success";
  answer.authors = std::move(authors);
  answer.hasMore = hasMore;
  return answer;
}

ThreadListJson Error(std::string message) {
  ThreadListJson answer;
  answer.error = true;
  answer.errorMessage = std::move(message);
  return answer;
}

// `levels` levels of lists around a value, under a key the program does not read, two
// levels inside the root.
std::string Deep(int levels) {
  return R"({"data":{"x":)" + std::string(levels, '[') + "1" + std::string(levels, ']') +
         R"(,"thread_list":[{"author":{"name":"a"}}],"page":{"has_more":0}}})";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ThreadListJsonReading,
    testing::Values(
        ReadCase{"threads with display names, more to follow", json::Names({"显示名", "😀小明"}, 1),
                 Listed({"显示名", "😀小明"}, true)},
        ReadCase{"a user without name_show gives the account name",
                 json::Answer({json::Thread({"acct"}), json::Thread({"acct2", ""})}, 0),
                 Listed({"acct", "acct2"}, false)},
        ReadCase{"an empty list and the list's end", json::Answer({}, 0), Listed({}, false)},
        ReadCase{"an empty list that says more follow", json::Answer({}, 1), Listed({}, true)},
        ReadCase{"no page part", json::Answer({json::Thread({"a", "b"})}, std::nullopt),
                 Listed({"b"}, std::nullopt)},
        ReadCase{"forum null", json::Answer({}, std::nullopt, false),
                 [] {
                   ThreadListJson a = Listed({}, std::nullopt);
                   a.forumNull = true;
                   return a;
                 }()},
        ReadCase{"error_code with error_msg",
                 R"({"error_code":110003,"error_msg":"贴吧不存在","data":{}})",
                 Error("贴吧不存在")},
        ReadCase{"errno as text with errmsg", R"({"errno":"340001","errmsg":"busy"})",
                 Error("busy")},
        ReadCase{"no, of older answers", R"({"no":3,"error":"x"})", Error("")},
        ReadCase{"error_msg wins over errmsg, in either order",
                 R"({"errmsg":"second","error_code":1,"error_msg":"first"})", Error("first")},
        ReadCase{"error numbers of 0, as numbers and texts, are no error",
                 R"({"error_code":"0","errno":0,"no":0.0,"error_msg":"success"})",
                 Listed({}, std::nullopt)},
        ReadCase{"names with escapes, U+0000, CR, LF and U+2028 come as they are",
                 json::Names({"a\u2028b\r\nc"s, "d\0e"s}),
                 Listed({"a\u2028b\r\nc"s, "d\0e"s}, true)},
        ReadCase{"wrong types: names that are no text, a thread that is no object",
                 R"({"data":{"thread_list":[{"author":{"name_show":5,"name":"b"}},)"
                 R"({"author":{"name":["x"]}},"text",[1],null,{"author":"c"}],)"
                 R"("page":{"has_more":"0"}}})",
                 [] {
                   ThreadListJson a;
                   a.authors = {"b", "", "", "", "", ""};
                   a.hasMore = false;
                   return a;
                 }()},
        ReadCase{"has_more as a truth value", R"({"data":{"page":{"has_more":true}}})",
                 [] {
                   ThreadListJson a;
                   a.hasMore = true;
                   return a;
                 }()},
        ReadCase{"a thread_list that is no list has no thread; data as a list is none",
                 R"({"data":{"thread_list":{"author":{"name":"a"}}}})", ThreadListJson{}},
        ReadCase{"the same parts under other keys are not read",
                 R"({"other":{"thread_list":[{"author":{"name":"a"}}],"error_code":1},)"
                 R"("data":{"thread":{"author":{"name":"b"}}}})",
                 ThreadListJson{}},
        ReadCase{"a later thread_list replaces an earlier one",
                 R"({"data":{"thread_list":[{"author":{"name":"a"}}],)"
                 R"("thread_list":[{"author":{"name":"b"}}]}})",
                 [] {
                   ThreadListJson a;
                   a.authors = {"b"};
                   return a;
                 }()},
        ReadCase{"nesting 512 levels deep where the program does not read", Deep(510),
                 [] {
                   ThreadListJson a;
                   a.authors = {"a"};
                   a.hasMore = false;
                   return a;
                 }()},
        ReadCase{"nesting past 512 levels", Deep(511), std::nullopt},
        ReadCase{"lists nested a hundred thousand deep", std::string(100'000, '['), std::nullopt},
        ReadCase{"not JSON", "<!DOCTYPE html><title>百度安全验证</title>", std::nullopt},
        ReadCase{"a list at the root", R"([{"data":{}}])", std::nullopt},
        ReadCase{"a text at the root", R"("data")", std::nullopt},
        ReadCase{"empty", "", std::nullopt},
        ReadCase{"cut short", json::Names({"a"}).substr(0, 40), std::nullopt},
        ReadCase{"two objects", "{}{}", std::nullopt},
        ReadCase{"a zero byte after the object", "{}\0x"s, std::nullopt},
        ReadCase{"a text the program reads that is not UTF-8", "{\"error_msg\":\"\xc3\x28\"}",
                 std::nullopt},
        ReadCase{"a text it does not read may be anything",
                 "{\"title\":\"\xc3\x28\",\"error_msg\":\"ok\"}",
                 [] {
                   ThreadListJson a;
                   a.errorMessage = "ok";
                   return a;
                 }()},
        ReadCase{"a lone surrogate escape", R"({"error_msg":"\ud800"})", std::nullopt},
        ReadCase{"a number too large", R"({"error_code":1e999})", std::nullopt}));

}  // namespace
}  // namespace velunar::platform
