#!/usr/bin/env bash
# Writes src/ui/win32/velunar.ico, the Windows build's icon, from the same drawing as the
# Linux build's icon files: renders them with the Linux build's velunar_render_icons
# (BUILD_DIR, default build/, built by scripts/build.sh) and packs the sizes Windows asks
# for into one .ico. Run it again whenever the drawing changes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-missing.sh imagemagick
build=${BUILD_DIR:-build}
cmake --build "$build" --target velunar_render_icons
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM=offscreen "$build/src/ui/qt/velunar_render_icons" "$out" velunar
pngs=()
for size in 16 24 32 48 64 256; do
  pngs+=("$out/hicolor/${size}x${size}/apps/velunar.png")
done
# No dates in the PNG entry, so that the same drawing gives the same file.
convert "${pngs[@]}" -define png:exclude-chunks=date,time +set date:create +set date:modify \
  src/ui/win32/velunar.ico
echo "Wrote src/ui/win32/velunar.ico"
