#!/usr/bin/env bash
# Installs what is missing, builds Velunar's benchmarks (the preset "bench": Release, in
# build-bench/) and runs them all in one go. Each prints "ratio NAME VALUE goal <= GOAL"
# (figures for reading only have no goal); the line after them counts the goals met and
# missed. When the Windows build is there (scripts/build-windows.sh), the Win32 window's
# figure follows, run under wine on a display of its own; without it that step says so and
# is skipped. Exits 0 either way.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake --preset bench
cmake --build --preset bench --parallel "$(nproc)"
QT_QPA_PLATFORM=offscreen build-bench/bench/velunar_bench

windows=build-windows
if [ ! -f "$windows/build.ninja" ]; then
  echo "no Windows build in $windows/ (scripts/build-windows.sh): the Win32 figures are skipped"
  exit 0
fi
if ! cmake --build "$windows" --target velunar_win32_bench; then
  echo "the Win32 figures' program did not build"
  exit 0
fi
. scripts/lib/display.sh
state=$(mktemp -d)
trap 'stop_display "$state/display"; rm -rf "$state"' EXIT
start_display "$state/display" || { echo "no display for the Win32 figures"; exit 0; }
cmake/wine-run.sh "$PWD/$windows/wineprefix-bench" "$windows/bench/win32/velunar_win32_bench.exe" |
  tr -d '\r' || echo "the Win32 figures failed"
