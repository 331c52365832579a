// The program's own GB18030 codec against glibc's iconv, over every one-, two- and
// four-byte sequence and every code point.

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "base/charset.h"

namespace velunar::platform {
namespace {

// iconv with the converter's rules for what it refuses: a byte that starts no valid
// sequence decodes to U+FFFD, a unit that cannot be encoded becomes "?", and the
// conversion goes on behind it.
class Reference {
 public:
  Reference(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Reference() {
    if (valid()) iconv_close(cd_);
  }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts [in, in + left), stepping `skip` bytes and appending `refused` where iconv stops.
  std::string Convert(const char* in, std::size_t left, std::size_t skip,
                      std::string_view refused) {
    std::string out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    while (left > 0) {
      char buffer[64];
      char* dst = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t rc = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, dst);
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
        out += refused;
        const std::size_t step = std::min(skip, left);
        src += step;
        left -= step;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
};

std::u16string IconvDecode(Reference& decoder, std::string_view bytes) {
  const std::string le = decoder.Convert(bytes.data(), bytes.size(), 1, "\xFD\xFF");
  std::u16string units(le.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(le[2 * i]) |
                                     static_cast<unsigned char>(le[2 * i + 1]) << 8);
  }
  return units;
}

std::string IconvEncode(Reference& encoder, std::u16string_view units) {
  std::string le;
  for (const char16_t unit : units) {
    le += static_cast<char>(unit & 0xFF);
    le += static_cast<char>(unit >> 8);
  }
  return encoder.Convert(le.data(), le.size(), 2, "?");
}

// A code point as UTF-16; a surrogate code point as that unit alone.
std::u16string Utf16Of(char32_t cp) {
  if (cp < 0x10000) return std::u16string(1, static_cast<char16_t>(cp));
  return {static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
          static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
}

std::string Hex(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(c));
    out += digits;
  }
  return out;
}

// Compares the decoding of every sequence `visit` gives with iconv's and reports the first
// few that differ.
template <class Visit>
void ExpectDecodesAsIconv(Visit&& visit) {
  Reference decoder("UTF-16LE", "GB18030");
  ASSERT_TRUE(decoder.valid());
  int differing = 0;
  std::size_t checked = 0;
  visit([&](std::string_view bytes) {
    ++checked;
    if (ToUtf16(bytes, Charset::kProgram) != IconvDecode(decoder, bytes) && ++differing <= 5) {
      ADD_FAILURE() << "decoding " << Hex(bytes) << "differs from iconv";
    }
  });
  EXPECT_EQ(differing, 0) << "of " << checked;
}

TEST(Gb18030CodecTest, EveryOneAndTwoByteSequenceDecodesAsIconv) {
  ExpectDecodesAsIconv([](auto check) {
    for (int first = 0; first <= 0xFF; ++first) {
      const char one = static_cast<char>(first);
      check(std::string_view(&one, 1));
      for (int second = 0; second <= 0xFF; ++second) {
        const char two[2] = {one, static_cast<char>(second)};
        check(std::string_view(two, 2));
      }
    }
  });
}

// The whole four-byte space, and the bytes just outside its third and fourth places.
TEST(Gb18030CodecTest, EveryFourByteSequenceDecodesAsIconv) {
  ExpectDecodesAsIconv([](auto check) {
    for (int b1 = 0x81; b1 <= 0xFE; ++b1) {
      for (int b2 = 0x30; b2 <= 0x39; ++b2) {
        for (int b3 = 0x80; b3 <= 0xFF; ++b3) {
          for (int b4 = 0x2F; b4 <= 0x3A; ++b4) {
            const char four[4] = {static_cast<char>(b1), static_cast<char>(b2),
                                  static_cast<char>(b3), static_cast<char>(b4)};
            check(std::string_view(four, 4));
          }
        }
      }
    }
  });
}

// Every code point, and every surrogate on its own, encodes as iconv encodes it, and what
// the codec makes of it decodes back as iconv decodes it.
TEST(Gb18030CodecTest, EveryCodePointEncodesAsIconv) {
  Reference encoder("GB18030", "UTF-16LE");
  Reference decoder("UTF-16LE", "GB18030");
  ASSERT_TRUE(encoder.valid() && decoder.valid());
  int differing = 0;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    const std::u16string units = Utf16Of(cp);
    const std::string ours = FromUtf16(units, Charset::kProgram);
    const std::string theirs = IconvEncode(encoder, units);
    if ((ours != theirs || ToUtf16(ours, Charset::kProgram) != IconvDecode(decoder, theirs)) &&
        ++differing <= 5) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp) << ": " << Hex(ours)
                    << "against iconv's " << Hex(theirs);
    }
  }
  EXPECT_EQ(differing, 0);
}

struct NamedCharset {
  const char* label;
  const char* iconvName;
};

// Every byte of the single-byte charsets converts as iconv decodes it.
TEST(Gb18030CodecTest, EverySingleByteCharsetByteConvertsAsIconv) {
  for (const NamedCharset& charset :
       {NamedCharset{"iso-8859-1", "ISO-8859-1"}, NamedCharset{"us-ascii", "ASCII"},
        NamedCharset{"windows-1252", "WINDOWS-1252"}}) {
    SCOPED_TRACE(charset.label);
    Reference decoder("UTF-16LE", charset.iconvName);
    ASSERT_TRUE(decoder.valid());
    for (int b = 0; b <= 0xFF; ++b) {
      const std::string byte(1, static_cast<char>(b));
      EXPECT_EQ(ToProgramCharset(byte, charset.label),
                FromUtf16(IconvDecode(decoder, byte), Charset::kProgram))
          << Hex(byte);
    }
  }
}

// Every code point in UTF-16 of either byte order converts as iconv converts it.
TEST(Gb18030CodecTest, EveryCodePointInUtf16ConvertsAsIconv) {
  for (const NamedCharset& charset :
       {NamedCharset{"utf-16le", "UTF-16LE"}, NamedCharset{"utf-16be", "UTF-16BE"}}) {
    SCOPED_TRACE(charset.label);
    const bool bigEndian = charset.label == std::string_view("utf-16be");
    Reference encoder("GB18030", charset.iconvName);
    ASSERT_TRUE(encoder.valid());
    int differing = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      const std::u16string units = Utf16Of(cp);
      std::string bytes;
      for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
      }
      const std::optional<std::string> ours = ToProgramCharset(bytes, charset.label);
      const std::string theirs = encoder.Convert(bytes.data(), bytes.size(), 2, "?");
      if (ours != theirs && ++differing <= 5) {
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp) << " against iconv's "
                      << Hex(theirs);
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace velunar::platform
