#include "app/mentions.h"

#include <gtest/gtest.h>

#include <cctype>

namespace velunar {
namespace {

struct AppendCase {
  const char* what;
  std::string box;
  TextArray names;
  std::string added;
};

class MentionsToAppendTest : public testing::TestWithParam<AppendCase> {};

TEST_P(MentionsToAppendTest, AddsNewNamesWithLineBreaks) {
  const AppendCase& c = GetParam();
  EXPECT_EQ(MentionsToAppend(c.box, c.names), c.added);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MentionsToAppendTest,
    testing::Values(
        AppendCase{"seven new names",
                   "",
                   {"A", "B", "C", "D", "E", "F", "G"},
                   " @A @B @C @D\r\n @E @F @G"},
        AppendCase{"next page continues the line",
                   " @A @B @C @D\r\n @E @F @G",
                   {"H", "I", "J", "K"},
                   " @H @I @J @K\r\n"},
        AppendCase{"a repeat at a multiple of five adds an empty line",
                   "",
                   {"A", "B", "C", "D", "B", "E"},
                   " @A @B @C @D\r\n\r\n @E"},
        AppendCase{"nine new names end with a break",
                   "",
                   {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
                   " @1 @2 @3 @4\r\n @5 @6 @7 @8 @9\r\n"},
        AppendCase{"the same page again adds nothing",
                   " @A @B @C @D\r\n @E @F @G",
                   {"A", "B", "C", "D", "E", "F", "G"},
                   ""},
        AppendCase{"a shorter name is not hidden by a longer one", " @abcd", {"abc"}, " @abc"},
        AppendCase{"a longer name is not hidden by a shorter one", " @abc", {"abcd"}, " @abcd"},
        AppendCase{"names are trimmed and then found", "", {" x", " x", "\xA1\xA1x"}, " @x"},
        AppendCase{"empty names are never appended but still counted",
                   "",
                   {"A", "B", "C", "D", "", " "},
                   " @A @B @C @D\r\n\r\n\r\n"},
        AppendCase{"a mention ended by CR LF counts", " @A\r\n", {"A"}, ""},
        AppendCase{"case matters", " @abc", {"ABC"}, " @ABC"},
        AppendCase{
            "an at sign inside a two-byte character is no mention", "\xB0@abc", {"abc"}, " @abc"},
        AppendCase{"a two-byte name",
                   " @\xD2\xF4",
                   {"\xD2\xF4\xC0\xD6", "\xD2\xF4"},
                   " @\xD2\xF4\xC0\xD6"},
        AppendCase{"text typed by the user counts", "hello @bob and more", {"bob"}, ""},
        AppendCase{"a name with a space is found where its head is",
                   " @a @a b\r\n @a c",
                   {"a b", "a c", "a d", "a b"},
                   " @a d"},
        AppendCase{"a name may start in the box and end in what the page adds",
                   "x @a",
                   {"b", "a @b", "a @c"},
                   " @b @a @c"}),
    [](const testing::TestParamInfo<AppendCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(*p) ? *p : '_';
      return name;
    });

TEST(HoldsMentionTest, NeedsAnAtAtACharacterStartAndAWholeName) {
  struct {
    std::string box, name;
    bool holds;
  } cases[] = {
      {"", "a", false},       {"@a", "a", true},         {" @a b", "a", true},
      {" @a b", "a b", true}, {" @ab", "a", false},      {"a", "a", false},
      {"\x81@a", "a", false}, {"\x81\x81@a", "a", true}, {"x\x81@a \x81@a", "a", false},
      {"@a@b", "b", true},    {"@a@b", "a@b", true},     {"@a\n", "a", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.box) + " / " + c.name);
    EXPECT_EQ(HoldsMention(c.box, c.name), c.holds);
  }
}

}  // namespace
}  // namespace velunar
