#!/usr/bin/env python3
"""Writes the tables of Velunar's codec from glibc iconv: GB18030 and windows-1252.

Usage: python3 scripts/gen-gb18030-tables.py src/base/gb18030_tables.inc

Every one-, two- and four-byte sequence is decoded and every code point encoded through
iconv; the script stops with an error when the mapping has a shape that the codec in
src/base/charset.cpp does not expect, rather than write tables that would be wrong.
"""

import ctypes
import ctypes.util
import sys

COMMAND = "python3 scripts/gen-gb18030-tables.py src/base/gb18030_tables.inc"

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p] * 5


class Iconv:
    """One iconv descriptor converting whole, short inputs; None when iconv refuses one."""

    def __init__(self, to, source):
        self.cd = libc.iconv_open(to.encode(), source.encode())
        if self.cd in (None, ctypes.c_void_p(-1).value):
            sys.exit(f"iconv has no converter from {source} to {to}")
        self.inbuf = ctypes.create_string_buffer(16)
        self.outbuf = ctypes.create_string_buffer(64)
        self.inptr, self.inleft = ctypes.c_void_p(), ctypes.c_size_t()
        self.outptr, self.outleft = ctypes.c_void_p(), ctypes.c_size_t()
        self.args = [ctypes.byref(v) for v in (self.inptr, self.inleft, self.outptr, self.outleft)]

    def __call__(self, data):
        libc.iconv(self.cd, None, None, None, None)
        ctypes.memmove(self.inbuf, data, len(data))
        self.inptr.value, self.inleft.value = ctypes.addressof(self.inbuf), len(data)
        self.outptr.value, self.outleft.value = ctypes.addressof(self.outbuf), 64
        rc = libc.iconv(self.cd, *self.args)
        if rc == ctypes.c_size_t(-1).value or self.inleft.value != 0:
            return None
        return self.outbuf.raw[: 64 - self.outleft.value]


decoder = Iconv("UTF-32LE", "GB18030")
encoder = Iconv("GB18030", "UTF-32LE")


def decode(seq):
    out = decoder(seq)
    if out is None:
        return None
    if len(out) != 4:
        sys.exit(f"{seq.hex()} decodes to more than one character")
    return int.from_bytes(out, "little")


LEADS = range(0x81, 0xFF)
TRAILS = range(0x40, 0xFF)  # 0x7F is no trail byte; its slot stays empty
DIGITS = range(0x30, 0x3A)


def four_byte_index(seq):
    return (((seq[0] - 0x81) * 10 + seq[1] - 0x30) * 126 + seq[2] - 0x81) * 10 + seq[3] - 0x30


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    decoded = {}

    for b in range(0x100):
        cp = decode(bytes([b]))
        if cp is not None:
            decoded[bytes([b])] = cp
    if sorted(decoded) != [bytes([b]) for b in range(0x80)] or any(
        decoded[k] != k[0] for k in decoded
    ):
        sys.exit("the single bytes are not exactly ASCII")

    two_byte = []
    for lead in LEADS:
        for trail in TRAILS:
            seq = bytes([lead, trail])
            cp = decode(seq)
            two_byte.append(cp or 0)
            if cp is not None:
                if trail == 0x7F:
                    sys.exit(f"{seq.hex()} decodes")
                decoded[seq] = cp
        for trail in list(range(0x40)) + [0xFF]:
            if trail not in DIGITS and decode(bytes([lead, trail])) is not None:
                sys.exit(f"{bytes([lead, trail]).hex()} decodes")

    ranges = []  # [first index, first code point, count], consecutive on both sides
    for b1 in LEADS:
        for b2 in DIGITS:
            for b3 in LEADS:
                for b4 in DIGITS:
                    seq = bytes([b1, b2, b3, b4])
                    cp = decode(seq)
                    if cp is None:
                        continue
                    decoded[seq] = cp
                    index = four_byte_index(seq)
                    last = ranges[-1] if ranges else None
                    if last and last[0] + last[2] == index and last[1] + last[2] == cp:
                        last[2] += 1
                    else:
                        ranges.append([index, cp, 1])
    # The codec encodes beyond the BMP by the last range alone.
    if ranges[-1][1:] != [0x10000, 0x100000] or any(r[1] + r[2] > 0x10000 for r in ranges[:-1]):
        sys.exit("the four-byte sequences beyond the BMP are not one run at the end")

    # Two-byte sequences that stand for characters beyond the BMP are kept aside; their
    # slot holds 0xD800 + their place in that list (no two-byte sequence decodes to a
    # surrogate, so the value cannot be taken for a character).
    beyond_bmp = []
    for i, cp in enumerate(two_byte):
        if 0xD800 <= cp <= 0xDFFF:
            sys.exit("a two-byte sequence decodes to a surrogate")
        if cp > 0xFFFF:
            two_byte[i] = 0xD800 + len(beyond_bmp)
            beyond_bmp.append(cp)

    # The codec encodes each code point as the inverse of decoding, taking the two-byte
    # sequence where a code point has a two-byte and a four-byte one.
    expected = {}
    for seq, cp in decoded.items():
        if cp not in expected or len(seq) < len(expected[cp]):
            expected[cp] = seq
    for cp in range(0x110000):
        seq = encoder(cp.to_bytes(4, "little"))
        if seq != expected.get(cp):
            sys.exit(f"U+{cp:04X} encodes to {seq and seq.hex()}, not the inverse of decoding")

    # windows-1252 differs from ISO-8859-1 in 0x80-0x9F only.
    cp1252 = Iconv("UTF-32LE", "WINDOWS-1252")
    windows_1252 = []
    for b in range(0x100):
        out = cp1252(bytes([b]))
        cp = int.from_bytes(out, "little") if out else 0
        if 0x80 <= b <= 0x9F:
            windows_1252.append(cp)
        elif cp != b:
            sys.exit(f"windows-1252 byte {b:02X} is not U+00{b:02X}")

    with open(sys.argv[1], "w", encoding="ascii") as out:
        out.write(f"// Generated from glibc iconv's GB18030 by: {COMMAND}\n")
        out.write("// Do not edit; see the script.\n\n")
        out.write(
            "// Two-byte sequences: lead 0x81-0xFE by trail 0x40-0xFE, the character's UTF-16"
            " unit;\n// 0 where the pair is no character, 0xD800 + i for kBeyondBmpPairs[i].\n"
        )
        out.write(f"constexpr std::array<char16_t, {len(two_byte)}> kPairs = {{\n")
        for row in range(0, len(two_byte), 12):
            out.write("    " + ", ".join(f"0x{v:04X}" for v in two_byte[row : row + 12]) + ",\n")
        out.write("};\n\n")
        out.write(f"constexpr std::array<char32_t, {len(beyond_bmp)}> kBeyondBmpPairs = {{\n")
        out.write("    " + ", ".join(f"0x{v:05X}" for v in beyond_bmp) + ",\n};\n\n")
        out.write(
            "// Four-byte sequences by their place in the four-byte space (81 30 81 30 is 0),"
            " as runs\n// of consecutive code points: {first place, first code point, length};"
            " the last one\n// holds every code point beyond the BMP.\n"
        )
        out.write(f"constexpr std::array<FourByteRange, {len(ranges)}> kFourByteRanges = {{{{\n")
        for index, cp, count in ranges:
            out.write(f"    {{0x{index:05X}, 0x{cp:05X}, {count}}},\n")
        out.write("}};\n\n")
        out.write("// windows-1252 bytes 0x80-0x9F; 0 where the byte is no character.\n")
        out.write(f"constexpr std::array<char16_t, {len(windows_1252)}> kWindows1252High = {{\n")
        for row in range(0, len(windows_1252), 8):
            line = ", ".join(f"0x{v:04X}" for v in windows_1252[row : row + 8])
            out.write(f"    {line},\n")
        out.write("};\n")


main()
