#!/usr/bin/env bash
# Configures and builds a CMake preset of CMakePresets.json (default: release) in its
# folder, or in BUILD_DIR when that is set; extra arguments go to the configure step.
# Usage: scripts/build.sh [PRESET] [extra cmake args...]   (cmake --list-presets names them)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
shift || true
if [ -n "${BUILD_DIR:-}" ]; then
  cmake --preset "$preset" -B "$BUILD_DIR" "$@"
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
else
  cmake --preset "$preset" "$@"
  cmake --build --preset "$preset" --parallel "$(nproc)"
fi
