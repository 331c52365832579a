#!/usr/bin/env bash
# Checks the include layering and the formatting, installs what is missing, builds Velunar
# with its tests and runs every test: the presets "test", "asan" and "windows" of
# CMakePresets.json, whose builds take warnings for errors.
# Usage: scripts/test.sh [--quick]
#   --quick  only the Linux build and its tests (the preset "test"), for a quick check
#            while working; the whole run is what counts before a commit is shared.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=false
case "${1:-}" in
  "") ;;
  --quick) quick=true ;;
  *)
    echo "usage: scripts/test.sh [--quick]" >&2
    exit 2
    ;;
esac
# Each build is in its preset's folder.
unset BUILD_DIR WINDOWS_BUILD_DIR
scripts/check-layers.sh
scripts/check-format.sh
scripts/bootstrap.sh
scripts/build.sh test
ctest --preset test --parallel "$(nproc)"
if "$quick"; then exit 0; fi

# The same tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer (leak
# checks on); any report fails the run.
scripts/build.sh asan
ctest --preset asan --parallel "$(nproc)"

# The Windows build of every layer below the window, cross-built with mingw-w64; its tests
# run under wine.
scripts/build-windows.sh
# wine now and then fails to start a test program at all (it ends within a few
# milliseconds and prints nothing); a test that fails runs once more before it counts.
ctest --preset windows --parallel "$(nproc)" --repeat until-pass:2
