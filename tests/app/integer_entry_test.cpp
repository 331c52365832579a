/*
 * Runs tables of typed text through ParseInteger and of single UTF-16 units through
 * IntegerEntryTakes. The two differ on purpose in what they let through: the parser reads "+7" as
 * 7 and skips leading blanks, while the key filter refuses both plus and space.
 */
#include "app/integer_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace velunar {
namespace {

TEST(ParseInteger, ReadsSignAndDigitsAndWraps) {
  struct Case {
    std::string entry;
    int value;
  };
  // Digits beyond the int range wrap modulo 2^32 and are then read as signed: 12345678901 - 3 *
  // 4294967296 = -539222987. The smallest int is written as -2147483647 - 1 because 2147483648
  // does not fit an int literal.
  const Case cases[] = {
      {" 12abc", 12},
      {"-5", -5},
      {"+7", 7},
      {"", 0},
      {"abc", 0},
      {"\t\n 42", 42},
      {"- 5", 0},
      {"--5", 0},
      {"5-3", 5},
      {"0010", 10},
      {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1},
      {"-2147483648", -2147483647 - 1},
      {"4294967296", 0},
      {"4294967301", 5},
      {"12345678901", -539222987},
      {"-12345678901", 539222987},
      {"\xA3\xB1\xA3\xB2", 0},  // full-width digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(ParseInteger(c.entry), c.value);
  }
}

TEST(IntegerEntryTakes, DigitsMinusAndControlKeysOnly) {
  const struct {
    const char* what;
    char16_t typed;
    bool taken;
  } cases[] = {
      {"0", u'0', true},
      {"9", u'9', true},
      {"minus", u'-', true},
      {"Backspace", u'\b', true},
      {"Enter", u'\r', true},
      {"Esc", u'\x1B', true},
      {"Ctrl+V", u'\x16', true},
      {"Ctrl+A", u'\x01', true},
      {"Ctrl+Backspace", u'\x7F', true},
      {"letter", u'a', false},
      {"space", u' ', false},
      {"plus", u'+', false},
      {"point", u'.', false},
      {"the characters around the digits", u'/', false},
      {"the characters around the digits", u':', false},
      {"next line, not a key", u'\x85', false},
      {"full-width digit", u'０', false},
      {"CJK", u'中', false},
      {"half of an emoji", u'\xD83D', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IntegerEntryTakes(c.typed), c.taken);
  }
}

}  // namespace
}  // namespace velunar
