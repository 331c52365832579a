// Starting with a results file that is huge, random or broken: the window opens, and a
// save right after the start gives back every byte the box can hold.
//
// What a load and a save do to a file, stated here on its own terms:
//   - everything from the first zero byte on is gone;
//   - a byte that cannot start a valid GB18030 sequence becomes U+FFFD, saved as its
//     GB18030 form 84 31 A4 37, and reading goes on with the byte after it;
//   - CR LF stays; a lone CR and a lone LF each become CR LF;
//   - every other byte stays as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ui/qt/window_test_support.h"

namespace velunar {
namespace {

using test::FirstDifference;
using test::ReadBytes;
using test::WindowUnderTest;
using test::WriteBytes;

const std::string kReplacement = "\x84\x31\xA4\x37";  // U+FFFD in GB18030

// A piece of a file and what a load and a save turn it into. No piece changes the meaning
// of the piece after it: each one ends complete, or in a byte that can never be part of a
// multi-byte sequence.
struct Piece {
  std::string in;
  std::string out;
};

const Piece kValid[] = {
    {"abc XYZ 123 @!#", "abc XYZ 123 @!#"},
    {"\t", "\t"},
    {"\xC4\xE3\xBA\xC3", "\xC4\xE3\xBA\xC3"},      // 你好
    {"\x81\x40", "\x81\x40"},                      // 丂, lowest lead byte
    {"\x94\x39\xFC\x36", "\x94\x39\xFC\x36"},      // 😀, four bytes
    {"\x81\x30\x84\x32", "\x81\x30\x84\x32"},      // no-break space
    {"\xA1\xA1", "\xA1\xA1"},                      // full-width space
    {"\xFE\xFE", "\xFE\xFE"},                      // highest two-byte code
    {kReplacement, kReplacement},                  // U+FFFD itself
    {" @\xD5\xC5\xC8\xFD", " @\xD5\xC5\xC8\xFD"},  // " @张三"
};

const Piece kLineBreaks[] = {
    {"\r\n", "\r\n"},
    {"\rx", "\r\nx"},  // a lone CR (the x keeps a following LF from joining it)
    {"\n", "\r\n"},    // no piece ends in CR, so this LF is always alone
};

const Piece kInvalid[] = {
    {"\xFF", kReplacement},                                      // never a lead byte
    {"\x80", kReplacement},                                      // never a lead byte
    {"\x81 ", kReplacement + " "},                               // lead, then a space
    {"\xA1\x7F", kReplacement + "\x7F"},                         // 7F is no trail byte
    {"\x81\x30 ", kReplacement + "0 "},                          // four-byte form cut short
    {"\x81\x30\x81 ", kReplacement + "0" + kReplacement + " "},  // ... after three bytes
    {"\x90\x30\x81 ", kReplacement + "0" + kReplacement + " "},
};

// Starts a window on `file`, checks that it opens, saves, and gives the saved bytes.
std::string LoadAndSave(const std::string& file) {
  WindowUnderTest t;
  t.settings.fileManagerCommand = {"true"};
  WriteBytes(t.ResultsFile(), file);
  MainWindow& window = t.Open();
  window.show();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.IsClosed());
  EXPECT_TRUE(Save(t).text.starts_with("OK.路径是："));
  return ReadBytes(t.ResultsFile());
}

// Joins pieces into a file and its expected save.
struct Built {
  std::string file;
  std::string saved;
  void Add(const Piece& p) {
    file += p.in;
    saved += p.out;
  }
};

TEST(LargeFileStart, FiftyMegabytesOfMentionsComeBackUnchanged) {
  std::string file;
  file.reserve((50u << 20) + 64);
  for (int i = 0; file.size() < (50u << 20); ++i) {
    file += " @\xD5\xC5\xC8\xFD" + std::to_string(i) + " @abc" + std::to_string(i) + " @\xC4\xE3" +
            " @x @\x94\x39\xFC\x36\r\n";
  }
  const std::string saved = LoadAndSave(file);
  EXPECT_EQ(FirstDifference(saved, file), "");
}

TEST(LargeFileStart, EachInvalidSequenceBecomesReplacementsAndWhatFollowsSurvives) {
  for (const Piece& bad : kInvalid) {
    SCOPED_TRACE(::testing::PrintToString(bad.in));
    // At the start, right before every kind of valid character, and cut off at the end.
    Built b;
    for (const Piece& good : kValid) {
      b.Add(bad);
      b.Add(good);
    }
    b.Add({"\xC4", kReplacement});
    EXPECT_EQ(FirstDifference(LoadAndSave(b.file), b.saved), "");
  }
}

TEST(LargeFileStart, MixedPiecesComeBackAsStatedUpToTheFirstZeroByteAndTheFileIsKept) {
  std::vector<Piece> pieces;
  pieces.insert(pieces.end(), std::begin(kValid), std::end(kValid));
  pieces.insert(pieces.end(), std::begin(kLineBreaks), std::end(kLineBreaks));
  pieces.insert(pieces.end(), std::begin(kInvalid), std::end(kInvalid));
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  Built b;
  while (b.file.size() < (2u << 20)) b.Add(pieces[pick(random)]);
  // A zero byte ends what the box shows; the file is kept beside before the box is saved.
  b.file += '\0';
  for (int i = 0; i < 1000; ++i) b.file += pieces[pick(random)].in;
  WindowUnderTest t;
  t.settings.fileManagerCommand = {"true"};
  WriteBytes(t.ResultsFile(), b.file);
  t.Open();
  EXPECT_TRUE(t.ShowAndAnswer().text.starts_with("只读到了一部分："));
  EXPECT_TRUE(Save(t).text.starts_with("OK.路径是："));
  EXPECT_EQ(FirstDifference(ReadBytes(t.ResultsFile()), b.saved), "");
  EXPECT_EQ(ReadBytes(t.OldFile()), b.file);
}

TEST(LargeFileStart, RandomBytesGiveASaveThatLoadsAndSavesUnchanged) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(1, 255);  // zero bytes are covered above
  std::string file(1u << 20, ' ');
  for (char& c : file) c = static_cast<char>(byte(random));

  const std::string saved = LoadAndSave(file);
  EXPECT_EQ(saved.find('\0'), std::string::npos);
  for (std::size_t at = saved.find_first_of("\r\n"); at != std::string::npos;
       at = saved.find_first_of("\r\n", at + 2)) {
    ASSERT_EQ(saved.compare(at, 2, "\r\n"), 0) << "lone line-break byte at " << at;
  }
  EXPECT_EQ(FirstDifference(LoadAndSave(saved), saved), "");
}

}  // namespace
}  // namespace velunar
