#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The project's own GB18030 codec. It makes no system call, so it sits here, below
// platform, and every layer (platform's Windows part too) converts through it.

namespace velunar {

// The character sets the program converts between. The program's own code page is
// GB18030: byte-identical to GBK on every GBK text, and able to hold every character.
enum class Charset { kProgram, kUtf8 };

// Decodes `bytes` into UTF-16. Byte sequences that are not valid in `from` become
// U+FFFD; decoding never fails.
std::u16string ToUtf16(std::string_view bytes, Charset from);

// Encodes UTF-16 into `to`. A lone surrogate, and in the program's code page one of the
// few private-use characters it has no code for, becomes "?".
std::string FromUtf16(std::u16string_view text, Charset to);

// Decodes `bytes` from the program's code page straight into UTF-8 with every line break
// (IsLineBreakChar, a CR LF counting as one) as one CR LF: FromUtf16(ToUtf16(bytes,
// Charset::kProgram), Charset::kUtf8) with that rule applied, in one pass.
std::string ProgramToCrLfUtf8(std::string_view bytes);
// Whether `bytes` is well-formed UTF-8: no overlong form, surrogate or code point past
// U+10FFFF.
bool IsUtf8(std::string_view bytes);
// Whether `text` is well-formed UTF-16: every surrogate in a pair.
bool IsUtf16(std::u16string_view text);
// Encodes UTF-8 `bytes` straight into the program's code page: the same as
// FromUtf16(ToUtf16(bytes, Charset::kUtf8), Charset::kProgram), in one pass.
std::string Utf8ToProgram(std::string_view bytes);

// A character of the program's code page and the length of its code.
struct ProgramChar {
  char32_t cp;
  std::size_t length;
};
// The character whose code starts `bytes`, when converting it to UTF-16 and back gives that
// code again; nullopt for an empty text, a sequence that is no character, and the few
// second codes of a character.
std::optional<ProgramChar> OwnProgramChar(std::string_view bytes);

// Converts `bytes` from the character set named `charsetName` (any case) into the program's
// code page: UTF-8, GB18030 and its subsets GBK and GB2312, ISO-8859-1, US-ASCII,
// windows-1252 and UTF-16, by their usual labels. Bytes that are no character there become
// U+FFFD. nullopt for any other name.
std::optional<std::string> ToProgramCharset(std::string_view bytes, std::string_view charsetName);

// Whether `charsetName` (any case) is one of UTF-8's labels, as ToProgramCharset reads them.
bool IsUtf8Label(std::string_view charsetName);

}  // namespace velunar
