#pragma once

#include <functional>
#include <optional>

#include "base/types.h"

namespace velunar {

// Code pages the program names: 936 (GBK) and 0 (the system code page) are both served
// by GB18030; 65001 is UTF-8. Other numbers are not supported and convert nothing.
inline constexpr int kCodePageSystem = 0;
inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageUtf8 = 65001;

// `text` read in `codePage` (UTF-8 when omitted) as UTF-16LE bytes, ending in one zero unit.
ByteString MultiByteToUtf16(const Text& text, std::optional<int> codePage = std::nullopt);

// UTF-16LE bytes, read up to the first zero unit, as text in `codePage` (the program's
// code page when omitted).
Text Utf16ToMultiByte(const ByteString& utf16, std::optional<int> codePage = std::nullopt);

// Program-code-page text as UTF-8 bytes.
Text AnsiToUtf8(const Text& text);

// Percent-encodes the UTF-8 bytes of `text`. With `keepPlain`, ",-./0-9A-Za-z" pass as they
// are. `afterEachByte` runs after every byte (the window lets pending input through there).
Text UrlEncode(const Text& text, bool keepPlain, const std::function<void()>& afterEachByte = {});

}  // namespace velunar
