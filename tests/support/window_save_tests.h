#pragma once

// The results file through either system's window, one suite for both: what a start loads
// from tieba.txt and what 保存 writes there must be the same bytes on Linux and on Windows.
// Each system's tests instantiate it with a window driver of their own (`W` below), which
// offers, beside its window (`window`, made by `Open`, `OpenShown`) and its place:
//   Seen, Answerer, ClickSave()      its message as read, its dialog answerer, a click on 保存
//   Told ShowAndAnswer()             shows the window, answers the message it gives
//   std::string Shown()              the box's characters in UTF-8, each line break as LF
//   void SetShown(const std::string& utf8)  the box's characters, LF for each line break
//   void Paste(const std::u16string&)       pasted at the caret
//   void Type(const std::string& utf8)      typed into the shown box, LF as Return
//   bool CaretAtStartAndNothingToUndo()

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/window_save.h"

namespace velunar::test {

inline const std::string kGbkText = "\xC4\xE3\xBA\xC3";      // 你好
inline const std::string kEmojiName = " @\x94\x39\xFC\x36";  // " @😀": four bytes in GB18030
inline const std::string kSeventeen = " @A @B @C @D\r\n @E";

// Every kind of line break, in GB18030: LF, CR, U+2028, U+2029, U+FDD0, U+FDD1, CR LF, and
// CR before CR LF.
inline const std::string kEveryBreak =
    "a\nb\rc\x81\x36\xA6\x35"
    "d\x81\x36\xA6\x36"
    "e\x84\x30\xFA\x32"
    "f\x84\x30\xFA\x33"
    "g\r\nh\r\r\ni";

// A UTF-16 file with a zero character: read only up to it.
inline const std::string kPartlyRead(
    "\xFF\xFE"
    "A\0\0\0B\0",
    8);

template <class W>
class ResultsFileThroughWindow : public ::testing::Test {};
TYPED_TEST_SUITE_P(ResultsFileThroughWindow);

TYPED_TEST_P(ResultsFileThroughWindow, ShowsTheFileUpToItsFirstZeroByteAndLeavesItAlone) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file
    std::string shown;                // UTF-8
    std::string read;                 // the box read back as text
  };
  const Case cases[] = {
      {"no file", std::nullopt, "", ""},
      {"empty file", "", "", ""},
      {"zero byte cuts", std::string("A\0B", 3), "A", "A"},
      {"two lines", "x\r\ny", "x\ny", "x\r\ny"},
      {"GBK text", kGbkText, "你好", kGbkText},
      {"four-byte character", kEmojiName, " @😀", kEmojiName},
      {"mentions", kSeventeen, " @A @B @C @D\n @E", kSeventeen},
      {"no-break space survives",
       "a\x81\x30\x84\x32"
       "b",
       "a\u00a0b",
       "a\x81\x30\x84\x32"
       "b"},
      {"lone line feeds become line breaks", "x\ny\r", "x\ny\n", "x\r\ny\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeParam t;
    if (c.file) WriteBytes(t.ResultsFile(), *c.file);
    t.Open();
    EXPECT_EQ(t.Shown(), c.shown);
    EXPECT_EQ(t.window->Results(), c.read);
    EXPECT_TRUE(t.CaretAtStartAndNothingToUndo());
    EXPECT_EQ(fs::exists(t.ResultsFile()), c.file.has_value());
    if (c.file) {
      EXPECT_EQ(ReadBytes(t.ResultsFile()), *c.file);
    }
    EXPECT_EQ(DirectoryEntries(t.programDir).size(), c.file ? 1u : 0u);
  }
}

TYPED_TEST_P(ResultsFileThroughWindow, WritesTheBoxBytesExactlyAndOpensTheFileManager) {
  struct Case {
    const char* name;
    std::optional<std::string> loaded;  // nullopt: no file
    std::string saved;
    std::u16string pasted = {};  // pasted at the caret, which stands at the start after loading
    // The file as 保存 keeps it beside, as tieba.old.txt, when it was not read whole.
    std::optional<std::string> kept = {};
  };
  const Case cases[] = {
      {"GBK text unchanged", kGbkText, kGbkText},
      {"four-byte character unchanged", kEmojiName, kEmojiName},
      {"mentions unchanged", kSeventeen, kSeventeen},
      {"a zero byte: the box saved, the file kept beside",
       std::string("A\0B", 3),
       "A",
       {},
       std::string("A\0B", 3)},
      {"no file gives an empty file", std::nullopt, ""},
      {"every line break in the file becomes CR LF", kEveryBreak,
       "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n\r\ni"},
      {"every line break pasted becomes CR LF", std::nullopt,
       "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n\r\ni",
       u"a\nb\rc\u2028d\u2029e\uFDD0f\uFDD1g\r\nh\r\r\ni"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeParam t;
    if (c.loaded) WriteBytes(t.ResultsFile(), *c.loaded);
    if (c.pasted.empty()) {
      t.Open();
    } else {
      t.OpenShown();
      t.Paste(c.pasted);
    }
    const Told seen = Save(t);
    EXPECT_EQ(ReadBytes(t.ResultsFile()), c.saved);
    std::string expected = "OK.路径是：" + t.ResultsFile();
    if (c.kept) {
      EXPECT_EQ(ReadBytes(t.OldFile()), *c.kept);
      EXPECT_EQ(DirectoryEntries(t.programDir),
                (std::set<std::string>{"tieba.txt", "tieba.old.txt"}));
      expected += "\n原来的文件改名为：" + t.OldFile();
    } else {
      EXPECT_EQ(DirectoryEntries(t.programDir), std::set<std::string>{"tieba.txt"});
    }
    EXPECT_EQ(seen.text, expected);
    EXPECT_EQ(seen.title, "信息：");
    EXPECT_TRUE(seen.plain);
    EXPECT_EQ(t.fileManager.Starts(1), std::vector<std::string>{"[" + t.programDir + "]"});
  }
}

TYPED_TEST_P(ResultsFileThroughWindow, AFileNotReadWholeIsToldOnceShownAndKeptBesideBySave) {
  TypeParam t;
  WriteBytes(t.ResultsFile(), kPartlyRead);
  t.Open();
  EXPECT_EQ(t.Shown(), "A");
  const Told told = t.ShowAndAnswer();
  EXPECT_TRUE(told.text.starts_with("只读到了一部分：" + t.ResultsFile() + "\n")) << told.text;
  EXPECT_NE(told.text.find("保存时会先把这个文件改名留在旁边"), std::string::npos);
  EXPECT_EQ(told.title, "信息：");

  const Told saved = Save(t);
  EXPECT_EQ(saved.text, "OK.路径是：" + t.ResultsFile() + "\n原来的文件改名为：" + t.OldFile());
  EXPECT_EQ(ReadBytes(t.ResultsFile()), "A");
  EXPECT_EQ(ReadBytes(t.OldFile()), kPartlyRead);
}

TYPED_TEST_P(ResultsFileThroughWindow, AFileChangedOnDiskIsReplacedOnlyAfterOverwrite) {
  TypeParam t;
  WriteBytes(t.ResultsFile(), " @A");
  t.Open();
  t.window->AppendResults(" @B");
  WriteBytes(t.ResultsFile(), " @A @C");  // another program saves meanwhile
  Told question;
  SaveAnswering(t, false, &question);
  EXPECT_EQ(question.text,
            t.ResultsFile() + "\n这个文件在程序读过或存过之后被改过了。要覆盖它吗？");
  EXPECT_EQ(question.title, "信息：");
  EXPECT_TRUE(question.plain) << "the buttons are 覆盖 and 取消";
  EXPECT_EQ(ReadBytes(t.ResultsFile()), " @A @C");

  EXPECT_EQ(SaveAnswering(t, true, &question).text, "OK.路径是：" + t.ResultsFile());
  EXPECT_EQ(ReadBytes(t.ResultsFile()), " @A @B");
  EXPECT_EQ(Save(t).text, "OK.路径是：" + t.ResultsFile());  // no question now
}

TYPED_TEST_P(ResultsFileThroughWindow, TypedLinesAreSavedWithCrLfAndNothingAdded) {
  TypeParam t;
  WriteBytes(t.ResultsFile(), "an older and longer content");
  t.OpenShown();
  t.SetShown("");
  Save(t);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), "");

  t.Type("x\ny");
  Save(t);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), "x\r\ny");
  Save(t);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), "x\r\ny");
}

TYPED_TEST_P(ResultsFileThroughWindow, ANewWindowShowsWhatWasSaved) {
  TypeParam t;
  t.Open();
  t.SetShown(" @甲 @乙\n @😀\n\n @丙");
  t.window->AppendResults(" @" + kGbkText);
  Save(t);
  const std::string shown = t.Shown();
  const auto read = t.window->Results();

  t.Open();
  EXPECT_EQ(t.Shown(), shown);
  EXPECT_EQ(t.window->Results(), read);
}

REGISTER_TYPED_TEST_SUITE_P(ResultsFileThroughWindow,
                            ShowsTheFileUpToItsFirstZeroByteAndLeavesItAlone,
                            WritesTheBoxBytesExactlyAndOpensTheFileManager,
                            AFileNotReadWholeIsToldOnceShownAndKeptBesideBySave,
                            AFileChangedOnDiskIsReplacedOnlyAfterOverwrite,
                            TypedLinesAreSavedWithCrLfAndNothingAdded, ANewWindowShowsWhatWasSaved);

}  // namespace velunar::test
