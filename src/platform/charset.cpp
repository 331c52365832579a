#include "platform/charset.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "UTF-16LE is taken as char16_t");

namespace velunar::platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr const char* kProgramCharsetName = "GB18030";

// Owns one iconv descriptor; conversions reset it before use.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (valid()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of [in, in + inLeft) as it can into `out`, appending. Returns
  // the number of input bytes consumed; stops at the first invalid or incomplete input.
  std::size_t Convert(const char* in, std::size_t inLeft, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    const std::size_t total = inLeft;
    char* src = const_cast<char*>(in);
    while (inLeft > 0) {
      char buffer[4096];
      char* dst = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t rc = iconv(cd_, &src, &inLeft, &dst, &outLeft);
      out.append(buffer, dst);
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    return total - inLeft;
  }

 private:
  iconv_t cd_;
};

Iconv& ProgramDecoder() {
  thread_local Iconv cd("UTF-16LE", kProgramCharsetName);
  return cd;
}

Iconv& ProgramEncoder() {
  thread_local Iconv cd(kProgramCharsetName, "UTF-16LE");
  return cd;
}

void AppendUnits(std::u16string& out, const std::string& utf16le) {
  const std::size_t at = out.size();
  out.resize(at + utf16le.size() / 2);
  std::copy_n(utf16le.data(), utf16le.size() / 2 * 2, reinterpret_cast<char*>(out.data() + at));
}

// Decodes with iconv; every byte that cannot start a valid sequence becomes U+FFFD.
void DecodeWith(Iconv& cd, std::string_view bytes, std::u16string& out) {
  std::string units;
  while (!bytes.empty()) {
    units.clear();
    const std::size_t used = cd.Convert(bytes.data(), bytes.size(), units);
    AppendUnits(out, units);
    bytes.remove_prefix(used);
    if (!bytes.empty()) {
      out.push_back(kReplacement);
      bytes.remove_prefix(1);
    }
  }
}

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

// A byte that is neither a lead nor a trail byte in GB18030 (trails are 30-39, 40-7E and
// 80-FE), so no sequence, valid or broken, ever runs across it.
bool EndsEverySequence(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x30 || (b > 0x39 && b < 0x40) || b == 0x7F;
}

// Length of the run at the start of `bytes` that goes to iconv in one piece. Walking it by
// sequence would lose step after a broken one and cut the valid character behind it in
// two, so it ends only before a byte that no sequence can hold.
std::size_t Gb18030RunLength(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && !EndsEverySequence(bytes[i])) ++i;
  return i;
}

// Two-byte characters of the program's code page by lead and trail byte, filled from
// iconv as they are first met. 0: not asked yet; kNoUnit: iconv does not make exactly one
// unit of the pair on its own, so such a pair goes through iconv in its run.
constexpr char16_t kNoUnit = 0xFFFF;
using PairTable = std::array<char16_t, 0x10000>;

PairTable& PairUnits() {
  thread_local PairTable units{};
  return units;
}

char16_t PairUnit(PairTable& units, unsigned char lead, unsigned char trail) {
  char16_t& unit = units[static_cast<std::size_t>(lead) << 8 | trail];
  if (unit == 0) {
    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    std::string converted;
    const bool whole = ProgramDecoder().Convert(pair, 2, converted) == 2;
    char16_t value = kNoUnit;
    if (whole && converted.size() == 2) std::memcpy(&value, converted.data(), 2);
    unit = value == 0 ? kNoUnit : value;
  }
  return unit;
}

// One run of non-ASCII sequences: an ASCII byte where a sequence would start is a
// character by itself, pairs come from the table while they are plain two-byte characters;
// from the first that is neither, the rest of the run goes through iconv.
void DecodeProgramRun(PairTable& units, std::string_view run, std::u16string& out) {
  std::size_t i = 0;
  while (i < run.size()) {
    const auto lead = static_cast<unsigned char>(run[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    if (i + 1 == run.size()) break;
    const char16_t unit = PairUnit(units, lead, static_cast<unsigned char>(run[i + 1]));
    if (unit == kNoUnit) break;
    out.push_back(unit);
    i += 2;
  }
  if (i < run.size()) DecodeWith(ProgramDecoder(), run.substr(i), out);
}

std::u16string DecodeProgram(std::string_view bytes) {
  PairTable& units = PairUnits();
  std::u16string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t ascii = AsciiBytes(bytes.data() + i, bytes.size() - i);
    AppendAscii(out, bytes.data() + i, ascii);
    i += ascii;
    if (i == bytes.size()) break;
    const std::size_t run = Gb18030RunLength(bytes.substr(i));
    DecodeProgramRun(units, bytes.substr(i, run), out);
    i += run;
  }
  return out;
}

// The program's code page for one BMP unit, filled from iconv as units are first met: its
// two or four bytes packed, the second byte telling which (30-39 only in four-byte
// sequences); 0 when not asked yet, kNoBytes when iconv does not encode the unit on its own
// (surrogates, failures). Four bytes an entry keep the table small enough to stay cached.
constexpr std::uint32_t kNoBytes = 0xFFFFFFFF;
using UnitTable = std::array<std::uint32_t, 0x10000>;

UnitTable& UnitBytesTable() {
  thread_local UnitTable table{};
  return table;
}

std::size_t EntryLength(std::uint32_t entry) {
  const std::uint32_t second = entry >> 8 & 0xFF;
  return second >= 0x30 && second <= 0x39 ? 4 : 2;
}

std::uint32_t UnitBytes(UnitTable& table, char16_t unit) {
  std::uint32_t& entry = table[unit];
  if (entry == 0) {
    std::string converted;
    const bool whole =
        ProgramEncoder().Convert(reinterpret_cast<const char*>(&unit), 2, converted) == 2;
    entry = kNoBytes;
    if (whole && (converted.size() == 2 || converted.size() == 4) &&
        (unit < 0xD800 || unit > 0xDFFF)) {
      std::uint32_t packed = 0;
      std::memcpy(&packed, converted.data(), converted.size());
      if (packed != kNoBytes && EntryLength(packed) == converted.size()) entry = packed;
    }
  }
  return entry;
}

void AppendEntry(std::string& out, std::uint32_t entry) {
  const std::size_t at = out.size();
  const std::size_t count = EntryLength(entry);
  out.resize(at + count);
  std::memcpy(out.data() + at, &entry, count);
}

// Encodes [in, in + units) with iconv; a unit it refuses (a lone surrogate, or one of the
// few private-use characters GB18030 has no code for) becomes "?".
void EncodeWithIconv(const char16_t* text, std::size_t units, std::string& out) {
  const char* in = reinterpret_cast<const char*>(text);
  std::size_t left = units * 2;
  while (left > 0) {
    const std::size_t used = ProgramEncoder().Convert(in, left, out);
    in += used;
    left -= used;
    if (left > 0) {
      out.push_back('?');
      in += 2;
      left -= 2;
    }
  }
}

std::string EncodeProgram(std::u16string_view text) {
  UnitTable& table = UnitBytesTable();
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t ascii = AsciiUnits(text.data() + i, text.size() - i);
    AppendAscii(out, text.data() + i, ascii);
    i += ascii;
    std::size_t end = i;
    while (end < text.size() && text[end] >= 0x80) ++end;
    // Units from the table while it knows them; the rest of the run through iconv.
    for (; i < end; ++i) {
      const std::uint32_t entry = UnitBytes(table, text[i]);
      if (entry == kNoBytes) break;
      AppendEntry(out, entry);
    }
    if (i < end) EncodeWithIconv(text.data() + i, end - i, out);
    i = end;
  }
  return out;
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

// One UTF-8 sequence: its code point, or U+FFFD for a byte that starts no valid one.
struct Utf8Char {
  char32_t cp;
  std::size_t length;
};

// Decodes the non-ASCII sequence at the start of [p, p + n), n > 0.
Utf8Char DecodeUtf8Char(const char* p, std::size_t n) {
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

std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const std::size_t ascii = AsciiBytes(bytes.data() + i, n - i);
    AppendAscii(out, bytes.data() + i, ascii);
    i += ascii;
    if (i == n) break;
    const Utf8Char c = DecodeUtf8Char(bytes.data() + i, n - i);
    char16_t units[2];
    out.append(units, ToUnits(c.cp, units));
    i += c.length;
  }
  return out;
}

// UTF-8 straight into the program's code page, character by character: the code page
// keeps no state, so each character encodes as it would inside its run.
std::string Utf8ToProgram(std::string_view bytes) {
  UnitTable& table = UnitBytesTable();
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const std::size_t ascii = AsciiBytes(bytes.data() + i, n - i);
    out.append(bytes.data() + i, ascii);
    i += ascii;
    if (i == n) break;
    const Utf8Char c = DecodeUtf8Char(bytes.data() + i, n - i);
    i += c.length;
    char16_t units[2];
    const std::size_t count = ToUnits(c.cp, units);
    const std::uint32_t entry = count == 1 ? UnitBytes(table, units[0]) : kNoBytes;
    if (entry != kNoBytes) {
      AppendEntry(out, entry);
    } else {
      EncodeWithIconv(units, count, out);
    }
  }
  return out;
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
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      out.push_back('?');
      ++i;
      continue;
    }
    ++i;
    if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return out;
}

}  // namespace

std::u16string ToUtf16(std::string_view bytes, Charset from) {
  return from == Charset::kUtf8 ? DecodeUtf8(bytes) : DecodeProgram(bytes);
}

std::string FromUtf16(std::u16string_view text, Charset to) {
  return to == Charset::kUtf8 ? EncodeUtf8(text) : EncodeProgram(text);
}

std::optional<std::string> ToProgramCharset(std::string_view bytes, std::string_view charsetName) {
  const std::string name = LowerAscii(charsetName);
  if (name == "utf-8" || name == "utf8") return Utf8ToProgram(bytes);
  // iconv takes an empty name as the locale's charset, which is no charset the page named.
  if (name.empty()) return std::nullopt;
  Iconv decoder("UTF-16LE", name.c_str());
  if (!decoder.valid()) return std::nullopt;
  std::u16string units;
  DecodeWith(decoder, bytes, units);
  return EncodeProgram(units);
}

}  // namespace velunar::platform
