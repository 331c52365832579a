#!/bin/sh
# Installs the build into a temporary prefix and checks what a desktop finds there: the
# program and its command line, their manual pages, a valid desktop entry, valid AppStream
# metadata, the icon at every size, the copyright file, the changelog and the lintian
# overrides, with nothing else installed.
# Usage: installed_files_test.sh BUILD_DIR APP_ID
set -eu
build=$1
id=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null

cd "$root"
sizes="16 22 24 32 48 64 128 256"
expected=$({
  echo usr/bin/velunar
  echo usr/bin/velunar-cli
  echo usr/share/doc/velunar/copyright
  echo usr/share/doc/velunar/changelog.gz
  echo usr/share/lintian/overrides/velunar
  echo usr/share/man/man1/velunar.1.gz
  echo usr/share/man/man1/velunar-cli.1.gz
  echo "usr/share/applications/$id.desktop"
  echo "usr/share/metainfo/$id.metainfo.xml"
  for size in $sizes; do echo "usr/share/icons/hicolor/${size}x$size/apps/$id.png"; done
  echo "usr/share/icons/hicolor/scalable/apps/$id.svg"
} | sort)
installed=$(find usr -type f | sort)
if [ "$installed" != "$expected" ]; then
  echo "installed files differ from the expected list:"
  diff -u /dev/fd/3 /dev/fd/4 3<<EOF3 4<<EOF4 || true
$expected
EOF3
$installed
EOF4
  exit 1
fi
for program in velunar velunar-cli; do
  [ -x "usr/bin/$program" ] || { echo "usr/bin/$program is not executable"; exit 1; }
done
usr/bin/velunar-cli --version | grep -qx "velunar-cli [0-9.]*" ||
  { echo "the installed velunar-cli does not tell its version"; exit 1; }
grep -qx "License: GPL-3.0-or-later" usr/share/doc/velunar/copyright ||
  { echo "the copyright file does not give the program's licence"; exit 1; }
version=$(usr/bin/velunar-cli --version | cut -d ' ' -f 2)
zcat usr/share/doc/velunar/changelog.gz | head -n 1 | grep -q "^velunar ($version) " ||
  { echo "the changelog's first entry is not version $version"; exit 1; }

# The manual pages as man shows them, with groff's warnings (which lintian reports).
for page in velunar velunar-cli; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "usr/share/man/man1/$page.1.gz" \
    >"$root/$page.txt" 2>"$root/$page.warnings" || { echo "man cannot show $page(1)"; exit 1; }
  [ ! -s "$root/$page.warnings" ] || { echo "$page(1): $(cat "$root/$page.warnings")"; exit 1; }
done
# Every option and exit code that --help names is in the command line's page.
help=$(usr/bin/velunar-cli --help)
for word in $(printf '%s\n' "$help" | grep -o -- '--[a-z]*' | sort -u) 0 1 2 3 130; do
  grep -q -- "^ *$word\b" "$root/velunar-cli.txt" ||
    { echo "velunar-cli(1) does not describe $word"; exit 1; }
done

# Any issue fails, hints included. Chinese has no capital letters, so the capital-letter
# check of the translated summary is only a hint.
report=$(desktop-file-validate "usr/share/applications/$id.desktop" 2>&1) &&
  [ -z "$report" ] || { echo "desktop-file-validate: $report"; exit 1; }
appstreamcli validate --no-net --pedantic --strict \
  --override=description-first-word-not-capitalized=pedantic \
  "usr/share/metainfo/$id.metainfo.xml" || { echo "appstreamcli validate failed"; exit 1; }
grep -qx "Icon=$id" "usr/share/applications/$id.desktop" ||
  { echo "the desktop entry does not name the icon $id"; exit 1; }

for size in $sizes; do
  kind=$(file -b "usr/share/icons/hicolor/${size}x$size/apps/$id.png")
  case "$kind" in
  "PNG image data, $size x $size, 8-bit/color RGBA"*) ;;
  *) echo "${size}x$size icon: $kind"; exit 1 ;;
  esac
done
case "$(file -b "usr/share/icons/hicolor/scalable/apps/$id.svg")" in
SVG*) ;;
*) echo "the scalable icon is not an SVG file"; exit 1 ;;
esac
echo "installed files valid"
