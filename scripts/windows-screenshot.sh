#!/usr/bin/env bash
# Takes docs/window-windows.png: build-windows/velunar.exe under wine, in a 1024x768
# virtual desktop on a private Xvfb display, with a CJK font linked in for the captions.
# Usage: scripts/windows-screenshot.sh [OUTPUT.png]   (after scripts/build-windows.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/display.sh
out=${1:-docs/window-windows.png}
build=${WINDOWS_BUILD_DIR:-build-windows}
scripts/install-missing.sh xvfb wine64 fonts-wine x11-apps imagemagick

prefix=$PWD/$build/wineprefix-shot
run=$PWD/cmake/wine-run.sh
state=$(mktemp -d)
trap 'WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
      stop_display "$state/display"
      rm -rf "$state"' EXIT
start_display "$state/display"

scripts/wine-cjk-font.sh "$prefix"
"$run" "$prefix" explorer.exe /desktop=velunar,1024x768 "Z:$PWD/$build/velunar.exe" \
  >/dev/null 2>&1 &
# Time for the desktop to come up and the window to paint.
sleep 15
xwd -root -silent | convert xwd:- -crop 540x407+242+180 +repage "$out"
echo "Wrote $out"
