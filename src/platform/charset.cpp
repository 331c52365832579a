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

bool IsAscii(char c) {
  return static_cast<unsigned char>(c) < 0x80;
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

// Appends the ASCII bytes at the start of `bytes` as units; gives how many there were.
std::size_t AppendAsciiRun(std::string_view bytes, std::u16string& out) {
  std::size_t n = 0;
  while (n < bytes.size() && IsAscii(bytes[n])) ++n;
  const std::size_t at = out.size();
  out.resize(at + n);
  std::copy_n(reinterpret_cast<const unsigned char*>(bytes.data()), n, out.data() + at);
  return n;
}

// Two-byte characters of the program's code page by lead and trail byte, filled from
// iconv as they are first met. 0: not asked yet; kNoUnit: iconv does not make exactly one
// unit of the pair on its own, so such a pair goes through iconv in its run.
constexpr char16_t kNoUnit = 0xFFFF;

char16_t PairUnit(unsigned char lead, unsigned char trail) {
  thread_local std::array<char16_t, 0x10000> units{};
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

// One run of non-ASCII sequences: pairs from the table while they are plain two-byte
// characters; from the first that is not, the rest of the run goes through iconv.
void DecodeProgramRun(std::string_view run, std::u16string& out) {
  std::size_t i = 0;
  while (i + 1 < run.size()) {
    const char16_t unit =
        PairUnit(static_cast<unsigned char>(run[i]), static_cast<unsigned char>(run[i + 1]));
    if (unit == kNoUnit) break;
    out.push_back(unit);
    i += 2;
  }
  if (i < run.size()) DecodeWith(ProgramDecoder(), run.substr(i), out);
}

std::u16string DecodeProgram(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    i += AppendAsciiRun(bytes.substr(i), out);
    if (i == bytes.size()) break;
    const std::size_t run = Gb18030RunLength(bytes.substr(i));
    DecodeProgramRun(bytes.substr(i, run), out);
    i += run;
  }
  return out;
}

// The program's code page for one BMP unit, filled from iconv as units are first met:
// the byte count in the low byte, the bytes above it; 0 when not asked yet, kNoBytes when
// iconv does not encode the unit on its own (surrogates, failures).
constexpr std::uint64_t kNoBytes = 0xFF;

std::uint64_t UnitBytes(char16_t unit) {
  thread_local std::array<std::uint64_t, 0x10000> table{};
  std::uint64_t& entry = table[unit];
  if (entry == 0) {
    std::string converted;
    const bool whole =
        ProgramEncoder().Convert(reinterpret_cast<const char*>(&unit), 2, converted) == 2;
    entry = kNoBytes;
    if (whole && !converted.empty() && converted.size() <= 4 && (unit < 0xD800 || unit > 0xDFFF)) {
      std::uint64_t packed = 0;
      std::memcpy(&packed, converted.data(), converted.size());
      entry = packed << 8 | converted.size();
    }
  }
  return entry;
}

// Encodes [in, in + units) with iconv; a unit it refuses (a lone surrogate) becomes "?".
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
  std::string out;
  out.reserve(text.size() * 2);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t ascii = i;
    while (ascii < text.size() && text[ascii] < 0x80) ++ascii;
    const std::size_t at = out.size();
    out.resize(at + (ascii - i));
    std::copy(text.begin() + static_cast<std::ptrdiff_t>(i),
              text.begin() + static_cast<std::ptrdiff_t>(ascii),
              out.begin() + static_cast<std::ptrdiff_t>(at));
    i = ascii;
    std::size_t end = i;
    while (end < text.size() && text[end] >= 0x80) ++end;
    // Units from the table while it knows them; the rest of the run through iconv.
    for (; i < end; ++i) {
      const std::uint64_t entry = UnitBytes(text[i]);
      if (entry == kNoBytes) break;
      const auto packed = entry >> 8;
      const char bytes[4] = {static_cast<char>(packed), static_cast<char>(packed >> 8),
                             static_cast<char>(packed >> 16), static_cast<char>(packed >> 24)};
      out.append(bytes, entry & 0xFF);
    }
    if (i < end) EncodeWithIconv(text.data() + i, end - i, out);
    i = end;
  }
  return out;
}

std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < n) {
    const unsigned char b = at(i);
    if (b < 0x80) {
      i += AppendAsciiRun(bytes.substr(i), out);
      continue;
    }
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
    for (; len != 0 && k < len && i + k < n && (at(i + k) & 0xC0) == 0x80; ++k) {
      cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    if (len == 0 || k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string EncodeUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      out.push_back('?');
      continue;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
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
  if (name == "utf-8" || name == "utf8") return EncodeProgram(DecodeUtf8(bytes));
  // iconv takes an empty name as the locale's charset, which is no charset the page named.
  if (name.empty()) return std::nullopt;
  Iconv decoder("UTF-16LE", name.c_str());
  if (!decoder.valid()) return std::nullopt;
  std::u16string units;
  DecodeWith(decoder, bytes, units);
  return EncodeProgram(units);
}

}  // namespace velunar::platform
