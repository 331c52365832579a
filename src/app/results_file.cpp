#include "app/results_file.h"

#include <string>
#include <string_view>

#include "app/program_text.h"
#include "base/charset.h"
#include "platform/error_text.h"

namespace velunar {
namespace {

class ResultsFileCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "results file"; }
  std::string message(int) const override {
    return "no folder for the user's data: the home folder is not known";
  }
};

// The text of a file's bytes: in the program's code page, or in UTF-8 or UTF-16 when they
// start with that byte-order mark (as Windows editors write them). A zero byte, or bytes
// that are no text of the encoding the mark names, make it kPartial.
ResultsText DecodeResults(ByteString bytes) {
  ResultsText decoded;
  decoded.state = ResultsText::State::kWhole;
  const std::string_view all = bytes;
  // The byte-order mark's length, for the offset of a zero byte that a message names.
  std::size_t markLength = 0;
  if (all.starts_with("\xEF\xBB\xBF")) {
    markLength = 3;
    const std::string_view utf8 = all.substr(3);
    decoded.text = Utf8ToProgram(utf8);
    if (!IsUtf8(utf8)) decoded.reason = ProgramText("不是有效的 UTF-8 文本");
  } else if (all.starts_with("\xFF\xFE") || all.starts_with("\xFE\xFF")) {
    markLength = 2;
    const bool bigEndian = all[0] == '\xFE';
    std::u16string units;
    for (std::size_t i = 2; i + 1 < all.size(); i += 2) {
      const auto first = static_cast<unsigned char>(all[i]);
      const auto second = static_cast<unsigned char>(all[i + 1]);
      units += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    const bool paired = all.size() % 2 == 0 && IsUtf16(units);
    // A zero unit ends what can be shown, as a zero byte does.
    const std::size_t zero = units.find(u'\0');
    if (zero != std::u16string::npos) {
      decoded.text = FromUtf16(std::u16string_view(units).substr(0, zero), Charset::kProgram);
      decoded.reason = ProgramText("第") + std::to_string(2 + zero * 2 + 1) +
                       ProgramText("个字节起是零字符，从那里起的内容显示不了");
      decoded.state = ResultsText::State::kPartial;
      return decoded;
    }
    decoded.text = FromUtf16(units, Charset::kProgram);
    if (!paired) decoded.reason = ProgramText("不是有效的 UTF-16 文本");
  } else {
    // The bytes are the text: taken over, not copied (`all` is read again only after a
    // mark).
    decoded.text = std::move(bytes);
  }
  const std::size_t zero = decoded.text.find('\0');
  if (zero != Text::npos) {
    // In the program's code page the offset in the text is the offset in the file; after
    // a UTF-8 mark the text was converted, so the file's own zero byte is named.
    const std::size_t inFile = markLength == 0 ? zero : all.find('\0', markLength);
    decoded.text.resize(zero);
    decoded.reason = ProgramText("第") + std::to_string(inFile + 1) +
                     ProgramText("个字节是零字节，从那里起的内容显示不了");
  }
  if (!decoded.reason.empty()) decoded.state = ResultsText::State::kPartial;
  return decoded;
}

}  // namespace

std::error_code make_error_code(ResultsFileError error) {
  // Error codes are equal only when they refer to the same category object, so every code shares
  // this one.
  static const ResultsFileCategory category;
  return {static_cast<int>(error), category};
}

ResultsText ReadResultsText(const std::string& path) {
  platform::ReadResult read = platform::ReadFileIfPresent(path);
  ResultsText result;
  const bool partial = read.Partial();
  if (read.missing) {
    result.state = ResultsText::State::kMissing;
  } else if (!read.ok() && read.bytes.empty()) {
    result.state = ResultsText::State::kUnreadable;
  } else {
    result = DecodeResults(std::move(read.bytes));
  }
  if (!read.ok()) {
    const Text why = SystemText(platform::SystemReason(read.error));
    if (partial) result.state = ResultsText::State::kPartial;
    result.reason = result.reason.empty() ? why : why + "\n" + result.reason;
  }
  result.stamp = read.stamp;
  return result;
}

ResultsText ReadResultsFile(const Settings& settings) {
  if (settings.resultsDir.empty()) {
    ResultsText none;
    none.state = ResultsText::State::kUnreadable;
    none.reason =
        SystemText(platform::SystemReason(make_error_code(ResultsFileError::kNoUserDataFolder)));
    return none;
  }
  return ReadResultsText(settings.ResultsFilePath());
}

platform::SaveResult SaveResultsFile(const Settings& settings, std::string_view bytes) {
  if (settings.resultsDir.empty()) return make_error_code(ResultsFileError::kNoUserDataFolder);
  if (settings.resultsLocation == ResultsLocation::kUserData) {
    // A folder that cannot be made ends the save with that error, before anything is written.
    if (const std::error_code made = platform::MakeDirectories(settings.resultsDir)) return made;
  }
  return platform::SaveWholeFile(settings.ResultsFilePath(), bytes);
}

std::error_code CheckResultsFileSavable(const Settings& settings) {
  if (settings.resultsDir.empty()) return make_error_code(ResultsFileError::kNoUserDataFolder);
  if (settings.resultsLocation == ResultsLocation::kUserData) {
    if (const std::error_code made = platform::MakeDirectories(settings.resultsDir)) return made;
  }
  return platform::CheckSavable(settings.ResultsFilePath());
}

Text ReadFailedMessage(const std::string& path, const ResultsText& read) {
  const Text head = read.state == ResultsText::State::kPartial ? ProgramText("只读到了一部分：")
                                                               : ProgramText("读取失败：");
  return head + SystemText(path) + "\n" + read.reason;
}

Text SaveFailedMessage(const std::string& path, const platform::SaveResult& saved) {
  std::string reason = platform::SystemReason(saved.error);
  // The added words are ASCII, the same in UTF-8 and the program's code page, so they can join the
  // reason before SystemText treats it as a whole.
  if (saved.putBackError) {
    reason +=
        " (the old content could not be put back: " + platform::SystemReason(saved.putBackError) +
        ")";
  }
  Text message = ProgramText("保存失败：") + SystemText(path) + "\n" + SystemText(reason);
  // A save that failed half way names the files that now hold the contents.
  if (!saved.newContentAt.empty()) {
    message += '\n';
    message += ProgramText("新内容在：") + SystemText(saved.newContentAt);
  }
  if (!saved.oldContentAt.empty()) {
    message += '\n';
    message += ProgramText("原文件在：") + SystemText(saved.oldContentAt);
  }
  return message;
}

}  // namespace velunar
