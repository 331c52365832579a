#include "base/charset.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/text_ops.h"

static_assert(std::endian::native == std::endian::little, "UTF-16LE is taken as char16_t");

namespace velunar {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// A run of four-byte GB18030 sequences that stand for consecutive code points.
struct FourByteRange {
  std::uint32_t index;  // place of the first sequence in the four-byte space
  char32_t first;
  std::uint32_t count;
};

#include "base/gb18030_tables.inc"

constexpr FourByteRange kBeyondBmp = kFourByteRanges.back();
static_assert(kBeyondBmp.first == 0x10000 && kBeyondBmp.count == 0x100000);

// Pages are mostly ASCII, so ASCII is found and copied a machine word at a time.
constexpr std::uint64_t kByteHighBits = 0x8080808080808080;
constexpr std::uint64_t kUnitNonAsciiBits = 0xFF80FF80FF80FF80;

std::uint64_t Load64(const void* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Number of bytes below 0x80 at the start of [p, p + n).
std::size_t AsciiBytes(const char* p, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if (const std::uint64_t high = Load64(p + i) & kByteHighBits; high != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(high)) / 8;
    }
  }
  while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

// Number of units below 0x80 at the start of [p, p + n).
std::size_t AsciiUnits(const char16_t* p, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    if (const std::uint64_t high = Load64(p + i) & kUnitNonAsciiBits; high != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(high)) / 16;
    }
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// Four bytes spread into four little-endian units.
std::uint64_t SpreadBytes(std::uint64_t four) {
  four = (four | four << 16) & 0x0000FFFF0000FFFF;
  return (four | four << 8) & 0x00FF00FF00FF00FF;
}

// Four units below 0x100 packed into four bytes.
std::uint32_t PackUnits(std::uint64_t units) {
  units = (units | units >> 8) & 0x0000FFFF0000FFFF;
  return static_cast<std::uint32_t>(units | units >> 16);
}

void AppendAscii(std::u16string& out, const char* src, std::size_t n) {
  const std::size_t at = out.size();
  out.resize(at + n);
  char16_t* dst = out.data() + at;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t word = Load64(src + i);
    const std::uint64_t units[2] = {SpreadBytes(word & 0xFFFFFFFF), SpreadBytes(word >> 32)};
    std::memcpy(dst + i, units, sizeof units);
  }
  for (; i < n; ++i) dst[i] = static_cast<unsigned char>(src[i]);
}

void AppendAscii(std::string& out, const char16_t* src, std::size_t n) {
  const std::size_t at = out.size();
  out.resize(at + n);
  char* dst = out.data() + at;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const std::uint32_t bytes = PackUnits(Load64(src + i));
    std::memcpy(dst + i, &bytes, sizeof bytes);
  }
  for (; i < n; ++i) dst[i] = static_cast<char>(src[i]);
}

bool IsHighSurrogate(char32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// `cp` as UTF-16 in `units`; gives the number of units, 1 or 2.
std::size_t ToUnits(char32_t cp, char16_t (&units)[2]) {
  if (cp < 0x10000) {
    units[0] = static_cast<char16_t>(cp);
    return 1;
  }
  cp -= 0x10000;
  units[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
  units[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  return 2;
}

// One decoded sequence: its code point, or U+FFFD for a byte that starts no valid one.
struct DecodedChar {
  char32_t cp;
  std::size_t length;
};

// Decodes the non-ASCII sequence at the start of [p, p + n), n > 0.
DecodedChar DecodeUtf8Char(const char* p, std::size_t n) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(p[k]); };
  const unsigned char b = at(0);
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2, cp = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, cp = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, cp = b & 0x07, min = 0x10000;
  }
  std::size_t k = 1;
  for (; len != 0 && k < len && k < n && (at(k) & 0xC0) == 0x80; ++k) {
    cp = (cp << 6) | (at(k) & 0x3F);
  }
  if (len == 0 || k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return {kReplacement, 1};
  }
  return {cp, len};
}

// Decodes `bytes` with `decodeChar` for each non-ASCII sequence.
template <DecodedChar (*decodeChar)(const char*, std::size_t)>
std::u16string DecodeBytes(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const std::size_t ascii = AsciiBytes(bytes.data() + i, n - i);
    AppendAscii(out, bytes.data() + i, ascii);
    i += ascii;
    while (i < n && static_cast<unsigned char>(bytes[i]) >= 0x80) {
      const DecodedChar c = decodeChar(bytes.data() + i, n - i);
      i += c.length;
      if (c.cp < 0x10000) {
        out.push_back(static_cast<char16_t>(c.cp));
      } else {
        char16_t units[2];
        out.append(units, ToUnits(c.cp, units));
      }
    }
  }
  return out;
}

// Bytes of a GB18030 sequence: a lead byte, a trail byte of a two-byte sequence, and the
// digit in the second and fourth place of a four-byte one.
bool IsLead(unsigned char b) {
  return b >= 0x81 && b <= 0xFE;
}
bool IsPairTrail(unsigned char b) {
  return b >= 0x40 && b <= 0xFE && b != 0x7F;
}
bool IsDigit(unsigned char b) {
  return b >= 0x30 && b <= 0x39;
}

// The code point of the sequence at `index` in the four-byte space; 0 when it has none.
char32_t FourByteCodePoint(std::uint32_t index) {
  const auto after =
      std::upper_bound(kFourByteRanges.begin(), kFourByteRanges.end(), index,
                       [](std::uint32_t i, const FourByteRange& range) { return i < range.index; });
  if (after == kFourByteRanges.begin()) return 0;
  const FourByteRange& range = *(after - 1);
  const std::uint32_t offset = index - range.index;
  return offset < range.count ? range.first + offset : 0;
}

// Decodes the non-ASCII sequence at the start of [p, p + n), n > 0.
DecodedChar DecodeProgramChar(const char* p, std::size_t n) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(p[k]); };
  if (n >= 2 && IsLead(at(0))) {
    if (IsPairTrail(at(1))) {
      const char16_t unit = kPairs[(at(0) - 0x81) * 191 + (at(1) - 0x40)];
      if (unit >= 0xD800 && unit <= 0xDFFF) return {kBeyondBmpPairs[unit - 0xD800], 2};
      if (unit != 0) return {unit, 2};
    } else if (n >= 4 && IsDigit(at(1)) && IsLead(at(2)) && IsDigit(at(3))) {
      const std::uint32_t index =
          (((at(0) - 0x81) * 10 + at(1) - 0x30) * 126 + at(2) - 0x81) * 10 + at(3) - 0x30;
      if (const char32_t cp = FourByteCodePoint(index); cp != 0) return {cp, 4};
    }
  }
  return {kReplacement, 1};
}

// A GB18030 sequence packed little-endian into four bytes; the second byte tells two
// bytes from four (30-39 only in four-byte sequences). 0 stands for no sequence.
std::uint32_t PackPair(std::size_t slot) {
  return static_cast<std::uint32_t>(0x81 + slot / 191) |
         static_cast<std::uint32_t>(0x40 + slot % 191) << 8;
}

std::uint32_t PackFourByte(std::uint32_t index) {
  std::uint32_t packed = 0x30 + index % 10;
  index /= 10;
  packed = packed << 8 | (0x81 + index % 126);
  index /= 126;
  packed = packed << 8 | (0x30 + index % 10);
  return packed << 8 | (0x81 + index / 10);
}

std::size_t PackedLength(std::uint32_t packed) {
  return IsDigit(packed >> 8 & 0xFF) ? 4 : 2;
}

void AppendPacked(std::string& out, std::uint32_t packed) {
  out.append(reinterpret_cast<const char*>(&packed), PackedLength(packed));
}

// The inverse of the decoding tables, made once: the sequence of each BMP unit from 0x80
// (none for surrogates and the private-use characters the code page has no code for), and
// the two-byte sequences of the characters beyond the BMP that have one, which encode to
// those rather than to their four-byte sequences.
struct EncodeTables {
  std::array<std::uint32_t, 0x10000> bmp{};
  std::array<std::uint32_t, kBeyondBmpPairs.size()> beyondBmpPairs{};
};

const EncodeTables& Encoder() {
  static const EncodeTables tables = [] {
    EncodeTables t;
    for (const FourByteRange& range : kFourByteRanges) {
      for (std::uint32_t k = 0; k < range.count && range.first + k < 0x10000; ++k) {
        t.bmp[range.first + k] = PackFourByte(range.index + k);
      }
    }
    for (std::size_t slot = 0; slot < kPairs.size(); ++slot) {
      const char16_t unit = kPairs[slot];
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        t.beyondBmpPairs[unit - 0xD800] = PackPair(slot);
      } else if (unit != 0) {
        t.bmp[unit] = PackPair(slot);
      }
    }
    return t;
  }();
  return tables;
}

// The program's code page for `cp` (from 0x80), packed; 0 for a surrogate or a character
// without a code.
std::uint32_t PackedProgramChar(const EncodeTables& tables, char32_t cp) {
  if (cp < 0x10000) return tables.bmp[cp];
  if (const auto pair = std::find(kBeyondBmpPairs.begin(), kBeyondBmpPairs.end(), cp);
      pair != kBeyondBmpPairs.end()) {
    return tables.beyondBmpPairs[static_cast<std::size_t>(pair - kBeyondBmpPairs.begin())];
  }
  return PackFourByte(kBeyondBmp.index + (cp - kBeyondBmp.first));
}

// Appends the program's code page for `cp` (from 0x80): "?" for a surrogate or a character
// without a code.
void AppendProgramChar(const EncodeTables& tables, char32_t cp, std::string& out) {
  const std::uint32_t packed = PackedProgramChar(tables, cp);
  if (packed == 0) {
    out.push_back('?');
  } else {
    AppendPacked(out, packed);
  }
}

std::string EncodeProgram(std::u16string_view text) {
  const EncodeTables& tables = Encoder();
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const std::size_t ascii = AsciiUnits(text.data() + i, n - i);
    AppendAscii(out, text.data() + i, ascii);
    i += ascii;
    while (i < n && text[i] >= 0x80) {
      // Most units have a sequence of their own; surrogates and the rest have none.
      if (const std::uint32_t packed = tables.bmp[text[i]]; packed != 0) {
        AppendPacked(out, packed);
        ++i;
        continue;
      }
      char32_t cp = text[i++];
      if (IsHighSurrogate(cp) && i < n && IsLowSurrogate(text[i])) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i++] - 0xDC00);
      }
      AppendProgramChar(tables, cp, out);
    }
  }
  return out;
}

// The code point of a byte in ISO-8859-1, US-ASCII and windows-1252; U+FFFD for a byte
// that is no character there.
char32_t Latin1Char(unsigned char b) {
  return b;
}
char32_t AsciiChar(unsigned char b) {
  return b < 0x80 ? b : kReplacement;
}
char32_t Windows1252Char(unsigned char b) {
  if (b < 0x80 || b > 0x9F) return b;
  const char16_t unit = kWindows1252High[b - 0x80];
  return unit != 0 ? unit : kReplacement;
}

std::string SingleByteToProgram(std::string_view bytes, char32_t (*charOf)(unsigned char)) {
  const EncodeTables& tables = Encoder();
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    if (const char32_t cp = charOf(static_cast<unsigned char>(c)); cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else {
      AppendProgramChar(tables, cp, out);
    }
  }
  return out;
}

// UTF-16 in either byte order: a lone surrogate, or an odd byte at the end, is U+FFFD.
std::string Utf16ToProgram(std::string_view bytes, bool bigEndian) {
  std::u16string units(bytes.size() / 2 + bytes.size() % 2, kReplacement);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units[i / 2] = static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      ++i;
    } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
      units[i] = kReplacement;
    }
  }
  return EncodeProgram(units);
}

// UTF-16 that names no byte order takes it from its byte order mark, else little-endian.
std::string Utf16WithMarkToProgram(std::string_view bytes) {
  if (bytes.starts_with("\xFE\xFF")) return Utf16ToProgram(bytes.substr(2), true);
  if (bytes.starts_with("\xFF\xFE")) bytes.remove_prefix(2);
  return Utf16ToProgram(bytes, false);
}

// Writes the UTF-8 of `cp` (from 0x80 on) at `out`, which has room for four bytes; gives
// the number of bytes written.
std::size_t WriteUtf8(char* out, char32_t cp) {
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

void AppendUtf8(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, WriteUtf8(bytes, cp));
}

// The UTF-8 of the character of each two-byte sequence, up to three bytes with their count
// in the top byte; 0 for a pair that is no character or one beyond the BMP. Made once: a
// results file is mostly such pairs, and this turns each into one lookup.
const std::array<std::uint32_t, kPairs.size()>& PairUtf8() {
  static const auto table = [] {
    std::array<std::uint32_t, kPairs.size()> utf8{};
    for (std::size_t slot = 0; slot < kPairs.size(); ++slot) {
      const char16_t unit = kPairs[slot];
      if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF)) continue;
      unsigned char bytes[4] = {};
      const std::size_t length = WriteUtf8(reinterpret_cast<char*>(bytes), unit);
      utf8[slot] =
          bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(length) << 24;
    }
    return utf8;
  }();
  return table;
}

std::string EncodeUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t ascii = AsciiUnits(text.data() + i, text.size() - i);
    AppendAscii(out, text.data() + i, ascii);
    i += ascii;
    if (i == text.size()) break;
    char32_t cp = text[i];
    if (IsHighSurrogate(cp) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (IsHighSurrogate(cp) || IsLowSurrogate(cp)) {
      out.push_back('?');
      ++i;
      continue;
    }
    ++i;
    AppendUtf8(out, cp);
  }
  return out;
}

// The character sets a page may name, by their usual labels.
enum class Source { kUtf8, kProgram, kLatin1, kAscii, kWindows1252, kUtf16, kUtf16Le, kUtf16Be };

struct Label {
  std::string_view name;
  Source source;
};

// GBK and GB2312 are subsets of GB18030, so text labelled with them is read as GB18030.
constexpr std::array<Label, 40> kLabels = {{
    {"utf-8", Source::kUtf8},
    {"utf8", Source::kUtf8},
    {"unicode-1-1-utf-8", Source::kUtf8},
    {"gb18030", Source::kProgram},
    {"gbk", Source::kProgram},
    {"gb2312", Source::kProgram},
    {"gb_2312", Source::kProgram},
    {"gb_2312-80", Source::kProgram},
    {"csgb2312", Source::kProgram},
    {"csiso58gb231280", Source::kProgram},
    {"iso-ir-58", Source::kProgram},
    {"chinese", Source::kProgram},
    {"x-gbk", Source::kProgram},
    {"euc-cn", Source::kProgram},
    {"cp936", Source::kProgram},
    {"ms936", Source::kProgram},
    {"windows-936", Source::kProgram},
    {"iso-8859-1", Source::kLatin1},
    {"iso8859-1", Source::kLatin1},
    {"iso_8859-1", Source::kLatin1},
    {"iso_8859-1:1987", Source::kLatin1},
    {"latin1", Source::kLatin1},
    {"l1", Source::kLatin1},
    {"iso-ir-100", Source::kLatin1},
    {"csisolatin1", Source::kLatin1},
    {"cp819", Source::kLatin1},
    {"ibm819", Source::kLatin1},
    {"us-ascii", Source::kAscii},
    {"ascii", Source::kAscii},
    {"ansi_x3.4-1968", Source::kAscii},
    {"csascii", Source::kAscii},
    {"windows-1252", Source::kWindows1252},
    {"cp1252", Source::kWindows1252},
    {"x-cp1252", Source::kWindows1252},
    {"utf-16", Source::kUtf16},
    {"utf16", Source::kUtf16},
    {"utf-16le", Source::kUtf16Le},
    {"utf16le", Source::kUtf16Le},
    {"utf-16be", Source::kUtf16Be},
    {"utf16be", Source::kUtf16Be},
}};

std::optional<Source> SourceOf(std::string_view charsetName) {
  const std::string name = LowerAscii(charsetName);
  const auto label =
      std::find_if(kLabels.begin(), kLabels.end(), [&](const Label& l) { return l.name == name; });
  if (label == kLabels.end()) return std::nullopt;
  return label->source;
}

}  // namespace

std::optional<ProgramChar> OwnProgramChar(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  if (static_cast<unsigned char>(bytes[0]) < 0x80) {
    return ProgramChar{static_cast<unsigned char>(bytes[0]), 1};
  }
  const DecodedChar c = DecodeProgramChar(bytes.data(), bytes.size());
  // No character has two codes of one length, so the length of the code it encodes to
  // tells. A byte that decodes to U+FFFD is none: that has a four-byte code.
  const std::uint32_t packed = PackedProgramChar(Encoder(), c.cp);
  if (packed == 0 || PackedLength(packed) != c.length) return std::nullopt;
  return ProgramChar{c.cp, c.length};
}

std::u16string ToUtf16(std::string_view bytes, Charset from) {
  return from == Charset::kUtf8 ? DecodeBytes<DecodeUtf8Char>(bytes)
                                : DecodeBytes<DecodeProgramChar>(bytes);
}

std::string FromUtf16(std::u16string_view text, Charset to) {
  return to == Charset::kUtf8 ? EncodeUtf8(text) : EncodeProgram(text);
}

bool IsUtf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      return false;
    }
  }
  return true;
}

bool IsUtf8(std::string_view bytes) {
  // The well-formed sequences by their first byte, range by range of the bytes after it,
  // so that overlong forms, surrogates and code points past U+10FFFF fail on the second.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const auto inRange = [&](std::size_t at, unsigned char low, unsigned char high) {
    return at < n && p[at] >= low && p[at] <= high;
  };
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      i += AsciiBytes(bytes.data() + i, n - i);
      continue;
    }
    std::size_t length = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      if (!inRange(i + 1, b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF)) return false;
      length = 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      if (!inRange(i + 1, b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF)) return false;
      length = 4;
    } else {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (!inRange(i + k, 0x80, 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

std::string Utf8ToProgram(std::string_view bytes) {
  const EncodeTables& tables = Encoder();
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const std::size_t ascii = AsciiBytes(bytes.data() + i, n - i);
    out.append(bytes.data() + i, ascii);
    i += ascii;
    if (i == n) break;
    const DecodedChar c = DecodeUtf8Char(bytes.data() + i, n - i);
    i += c.length;
    if (const std::uint32_t packed = c.cp < 0x10000 ? tables.bmp[c.cp] : 0; packed != 0) {
      AppendPacked(out, packed);
    } else {
      AppendProgramChar(tables, c.cp, out);
    }
  }
  return out;
}

std::string ProgramToCrLfUtf8(std::string_view bytes) {
  const auto& pairs = PairUtf8();
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  // Written in place, with room for four bytes at each step: two bytes become at most
  // three, and more room is made when lone breaks or bytes that start no character (three
  // bytes of U+FFFD) need it.
  std::string out(n + n / 2 + 4, '\0');
  std::size_t w = 0;
  std::size_t i = 0;
  while (i < n) {
    if (out.size() - w < 4) out.resize(out.size() * 2);
    char* at = out.data() + w;
    const unsigned char b = in[i];
    if (b >= 0x80) {
      const std::uint32_t pair = i + 1 < n && IsLead(b) && IsPairTrail(in[i + 1])
                                     ? pairs[(b - 0x81) * 191 + (in[i + 1] - 0x40)]
                                     : 0;
      if (pair != 0) {
        // The count in the top byte lands past the character, where the next one goes.
        std::memcpy(at, &pair, sizeof pair);
        w += pair >> 24;
        i += 2;
        continue;
      }
      const DecodedChar c = DecodeProgramChar(bytes.data() + i, n - i);
      i += c.length;
      if (IsLineBreakChar(c.cp)) {
        std::memcpy(at, "\r\n", 2);
        w += 2;
      } else {
        w += WriteUtf8(at, c.cp);
      }
    } else if (b == '\r' || b == '\n') {
      std::memcpy(at, "\r\n", 2);
      w += 2;
      i += b == '\r' && i + 1 < n && in[i + 1] == '\n' ? 2 : 1;
    } else {
      *at = static_cast<char>(b);
      ++w;
      ++i;
    }
  }
  out.resize(w);
  return out;
}

std::optional<std::string> ToProgramCharset(std::string_view bytes, std::string_view charsetName) {
  const std::optional<Source> source = SourceOf(charsetName);
  if (!source) return std::nullopt;
  switch (*source) {
    case Source::kUtf8:
      return Utf8ToProgram(bytes);
    case Source::kProgram:
      return EncodeProgram(DecodeBytes<DecodeProgramChar>(bytes));
    case Source::kLatin1:
      return SingleByteToProgram(bytes, Latin1Char);
    case Source::kAscii:
      return SingleByteToProgram(bytes, AsciiChar);
    case Source::kWindows1252:
      return SingleByteToProgram(bytes, Windows1252Char);
    case Source::kUtf16:
      return Utf16WithMarkToProgram(bytes);
    case Source::kUtf16Le:
      return Utf16ToProgram(bytes, false);
    case Source::kUtf16Be:
      return Utf16ToProgram(bytes, true);
  }
  return std::nullopt;
}

bool IsUtf8Label(std::string_view charsetName) {
  return SourceOf(charsetName) == Source::kUtf8;
}

}  // namespace velunar
