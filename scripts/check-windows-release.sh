#!/usr/bin/env bash
# Checks the exe to hand out, as scripts/package-windows.sh makes it (this runs it):
#  - dist/velunar-VERSION-windows-x64.exe is there, with no DWARF section left;
#  - its .gnu_debuglink names the .debug file beside it, with that file's checksum, and
#    the .debug file holds the debug information;
#  - it is far smaller than the same build with its debug information (a third at most);
#  - its version resource holds VERSION from project(), as numbers and as text;
#  - it imports only DLLs that Windows ships, and so does velunar-cli beside it.
# Not part of scripts/test.sh: it makes a build of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/check.sh
scripts/install-missing.sh binutils-mingw-w64-x86-64 python3

step "making the release exe"
files=$(scripts/package-windows.sh) || fail "scripts/package-windows.sh failed"
exe=$(printf '%s\n' "$files" | sed -n '/\/velunar-[0-9].*\.exe$/p')
debug=$(printf '%s\n' "$files" | sed -n '/\/velunar-[0-9].*\.debug$/p')
cli=$(printf '%s\n' "$files" | sed -n '/\/velunar-cli-.*\.exe$/p')
unstripped=build-windows-release/velunar.exe
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows-release/CMakeCache.txt)
objdump=x86_64-w64-mingw32-objdump

step "checking $exe"
[ -f "$exe" ] || fail "no exe made"
[ "$exe" = "dist/velunar-$version-windows-x64.exe" ] || fail "the exe is named $exe"
[ -f "$debug" ] || fail "no debug file made"
sections=$("$objdump" -h "$exe") || fail "$exe is not an exe objdump reads"
if grep -q ' \.debug_' <<<"$sections"; then fail "$exe still has DWARF sections"; fi
grep -q ' \.gnu_debuglink ' <<<"$sections" || fail "$exe has no .gnu_debuglink section"
"$objdump" -h "$debug" | grep -q ' \.debug_info ' || fail "$debug holds no debug information"

# The section: the file name, a zero, padding to four bytes, the file's CRC-32.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
x86_64-w64-mingw32-objcopy --dump-section .gnu_debuglink="$work/link" "$exe" "$work/copy"
python3 - "$work/link" "$debug" <<'PY' || fail "the debug link does not name $debug"
import os, struct, sys, zlib
data = open(sys.argv[1], "rb").read()
name = data[: data.index(b"\0")].decode()
crc = struct.unpack_from("<I", data, (len(name) + 4) // 4 * 4)[0]
debug = sys.argv[2]
want = zlib.crc32(open(debug, "rb").read())
print(f"debug link: {name}, CRC-32 {crc:08x} (the file's: {want:08x})")
sys.exit(0 if name == os.path.basename(debug) and crc == want else 1)
PY

size=$(stat -c %s "$exe")
full=$(stat -c %s "$unstripped")
echo "size: $size bytes; with debug information: $full bytes"
[ $((size * 3)) -le "$full" ] || fail "$exe is not far smaller than $unstripped"

# VS_FIXEDFILEINFO starts with the signature FEEF04BD; the strings are UTF-16.
python3 - "$exe" "$version" <<'PY' || fail "the version resource does not hold $version"
import struct, sys
data = open(sys.argv[1], "rb").read()
version = sys.argv[2]
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit("no version resource")
file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, at + 8)
numbers = [file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF]
want = [int(p) for p in version.split(".")]
want += [0] * (4 - len(want))
print("version resource:", ".".join(map(str, numbers)))
ok = numbers == want and (product_ms, product_ls) == (file_ms, file_ls)
for key in ("FileVersion", "ProductVersion"):
    text = (key + "\0").encode("utf-16-le")
    pos = data.find(text)
    if pos < 0:
        sys.exit(f"no {key}")
    pos += len(text)
    while data[pos : pos + 2] == b"\0\0":  # padding before the value
        pos += 2
    value = data[pos:].decode("utf-16-le", "replace").split("\0")[0]
    print(f"{key}: {value}")
    ok = ok and value == version
sys.exit(0 if ok else 1)
PY

tests/ui/win32/exe_imports.sh "$objdump" "$exe" || fail "$exe needs a DLL that Windows does not ship"
[ "$cli" = "dist/velunar-cli-$version-windows-x64.exe" ] || fail "the command line is named '$cli'"
tests/ui/win32/exe_imports.sh "$objdump" "$cli" || fail "$cli needs a DLL that Windows does not ship"
step "the release exe is fine: $exe ($size bytes), $debug"
