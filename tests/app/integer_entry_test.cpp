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

}  // namespace
}  // namespace velunar
