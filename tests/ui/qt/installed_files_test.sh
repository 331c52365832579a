#!/bin/sh
# Installs the build into a temporary prefix and checks what a desktop finds there: the
# program and its command line, a valid desktop entry, valid AppStream metadata, the icon
# at every size and the copyright file, with nothing else installed.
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
