#include "app/mention_index.h"

#include <gtest/gtest.h>

#include <random>

#include "app/mentions.h"

namespace velunar {
namespace {

struct IndexCase {
  const char* what;
  std::vector<std::string> pieces;  // appended one after the other
  std::vector<std::string> names;
};

// Every name is asked after every piece, so the index is checked while it grows too.
void ExpectSameAsScan(const IndexCase& c) {
  SCOPED_TRACE(c.what);
  MentionIndex index;
  for (const std::string& piece : c.pieces) {
    index.Append(piece);
    for (const std::string& name : c.names) {
      const auto shown = [](const std::string& text) {
        return text.size() <= 64 ? "[" + text + "]" : std::to_string(text.size()) + " bytes";
      };
      SCOPED_TRACE("box " + shown(index.Box()) + " name " + shown(name));
      EXPECT_EQ(index.Holds(name), HoldsMention(index.Box(), name));
    }
  }
}

TEST(MentionIndexTest, AgreesWithTheScanOnTrickyBoxes) {
  const IndexCase cases[] = {
      {"whole mentions and their prefixes",
       {" @abc", " @abcd\r\n", " @ab"},
       {"abc", "abcd", "ab", "a", "bc", "abcde"}},
      {"the last mention runs to the end, then gets ended",
       {" @abc", "d", " @x"},
       {"abc", "abcd", "x"}},
      {"an at sign inside a two-byte character", {"\xB0@abc", " @\xB0@x "}, {"abc", "x", "\xB0@x"}},
      {"high-byte runs of both parities",
       {"\xB0\xA1@a \xB0\xA1\xB0@b ", "\xD2\xF4@c\n"},
       {"a", "b", "c"}},
      {"an at sign in a name", {" @x@y ", " @@z\r"}, {"x@y", "y", "x", "@z", "z"}},
      {"empty mentions", {"@", " @ ", "@\r\n@"}, {"", "@"}},
      {"names with spaces and breaks",
       {" @a b", " @c\r\nd", " @e\rf"},
       {"a b", "a", "c\r\nd", "c", "e\rf", "b @c"}},
      {"a box without any break", {"@a@b@c"}, {"a@b@c", "b@c", "c", "a"}},
      {"a tab does not end a mention", {" @a\tb "}, {"a", "a\tb"}},
      {"mentions that share a head",
       {" @a b", " @a c\r\n @a", " @a b c ", "@a\rb"},
       {"a b", "a c", "a b c", "a d", "a", "a b c d", "a\rb", "a\r", "b c"}},
      {"a name with breaks that runs on into the next piece",
       {" @x", " y", "\r\nz", " @w"},
       {"x y", "x y\r\nz", "x y\r\nz @w", "y", "z @w"}},
      {"a head inside a two-byte character", {"\xB0@a b \xB0\xB0@a c"}, {"a b", "a c"}},
      {"a head found indexed part of the way along a mention",
       {" @x@a@b @q@a@b ", "@r@a@b\r"},
       {"a@b", "b", "q@a@b", "r@a@b", "b @q@a@b", "a@b @q@a@b", "b @r@a@b", "b\r", "x@a@b @q"}},
  };
  for (const IndexCase& c : cases) ExpectSameAsScan(c);
}

TEST(MentionIndexTest, AgreesWithTheScanOnLongRunsOfAtSigns) {
  constexpr std::size_t kLong = 1 << 20;
  const std::string ats(kLong, '@');
  std::string pairs;
  while (pairs.size() < kLong) pairs += "@@ ";
  const IndexCase cases[] = {
      {"a run without a break", {ats}, {"@", ats.substr(1), ats, ats.substr(2) + " @"}},
      {"a run ended, and another", {ats, " ", ats, "\r\n"}, {ats.substr(1), ats.substr(2), "@@"}},
      {"a run after high bytes", {"\xB0\xB0\xB0" + ats + " "}, {ats.substr(1), ats.substr(2)}},
      {"pairs", {pairs, "@@"}, {"@", "", "@ @@", pairs.substr(1), pairs.substr(1) + "@@", pairs}},
  };
  for (const IndexCase& c : cases) ExpectSameAsScan(c);
}

TEST(MentionIndexTest, AgreesWithTheScanOnRandomBoxes) {
  const std::string alphabet[] = {"@", " ", "\r", "\n", "a", "b", "\xB0", "\xA1", "\xB0\xA1"};
  std::mt19937 random(20240611);
  const auto pick = [&](int maxParts) {
    std::string text;
    const int parts = std::uniform_int_distribution<int>(0, maxParts)(random);
    for (int i = 0; i < parts; ++i) {
      text +=
          alphabet[std::uniform_int_distribution<std::size_t>(0, std::size(alphabet) - 1)(random)];
    }
    return text;
  };
  for (int round = 0; round < 300; ++round) {
    IndexCase c{"random", {}, {}};
    for (int i = 0; i < 4; ++i) c.pieces.push_back(pick(8));
    for (int i = 0; i < 6; ++i) c.names.push_back(pick(3));
    ExpectSameAsScan(c);
  }
}

TEST(MentionIndexTest, AppendsAPagesNewMentionsAndKeepsAgreeingWithTheScan) {
  const struct {
    const char* box;
    TextArray names;
    const char* added;
  } cases[] = {
      {" @A @B\r\n @C", {"C", "D", "A", "E", "E ", "F", "G"}, " @D @E @F @G\r\n"},
      // A name with a space, then a name that is its tail or its head.
      {" @a", {"a b", "b", "a"}, " @a b @b"},
      // An "@" that is the second byte of a character starts no mention.
      {"\xB0@x", {"x", "x"}, " @x"},
      // Mentions of the page itself that hold earlier ones.
      {" @a", {"b", "a @b", "a @b @c", "c"}, " @b @a @b @c"},
      {"\xB0", {"@x", "\xB0 @x"}, " @@x @\x84\x31\xA4\x37 @x"},
      // Names whose head is not the whole name, and an "@" inside a name.
      {"", {"a b", "a", "x@y", "y", "x@y"}, " @a b @x@y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    MentionIndex index{c.box};
    index.Holds("warm");  // an index that has already been asked keeps agreeing
    EXPECT_EQ(AppendMentions(index, c.names), c.added);
    EXPECT_EQ(MentionsToAppend(std::string_view(c.box), c.names), c.added);
    EXPECT_EQ(index.Box(), std::string(c.box) + c.added);
    for (const Text& name : c.names) EXPECT_EQ(index.Holds(name), HoldsMention(index.Box(), name));
  }
}

TEST(MentionIndexTest, AddsOnlyMissingMentionsAndFindsThemAsTheyGrow) {
  MentionIndex index{" @x"};
  EXPECT_FALSE(index.AddMention("x"));
  EXPECT_TRUE(index.AddMention("a"));
  EXPECT_TRUE(index.AddMention("x y"));
  EXPECT_FALSE(index.AddMention("a"));
  EXPECT_TRUE(index.AddMention("c"));
  // Text appended behind a mention makes it another one.
  index.Append("d ");
  EXPECT_EQ(index.Box(), " @x @a @x y @cd ");
  for (const char* name : {"x", "a", "x y", "y", "c", "cd"}) {
    EXPECT_EQ(index.Holds(name), HoldsMention(index.Box(), name)) << name;
  }
}

}  // namespace
}  // namespace velunar
