#include "platform/charset.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>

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

// Length of the non-ASCII run at the start of `bytes` in GB18030: trail bytes may be
// ASCII values, so the run is walked by sequence, not by byte.
std::size_t Gb18030RunLength(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && !IsAscii(bytes[i])) {
    const auto second = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    i += (second >= 0x30 && second <= 0x39) ? 4 : 2;
  }
  return std::min(i, bytes.size());
}

std::u16string DecodeProgram(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (IsAscii(bytes[i])) {
      out.push_back(static_cast<char16_t>(bytes[i++]));
      continue;
    }
    const std::size_t run = Gb18030RunLength(bytes.substr(i));
    DecodeWith(ProgramDecoder(), bytes.substr(i, run), out);
    i += run;
  }
  return out;
}

std::string EncodeProgram(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] < 0x80) {
      out.push_back(static_cast<char>(text[i++]));
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] >= 0x80) ++end;
    const char* in = reinterpret_cast<const char*>(text.data() + i);
    std::size_t left = (end - i) * 2;
    while (left > 0) {
      const std::size_t used = ProgramEncoder().Convert(in, left, out);
      in += used;
      left -= used;
      if (left > 0) {  // a lone surrogate
        out.push_back('?');
        in += 2;
        left -= 2;
      }
    }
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
      out.push_back(b);
      ++i;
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
