#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default build/) with the given build type.
# Usage: scripts/build.sh [BUILD_TYPE] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
type=${1:-Release}
shift || true
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
cmake --build "$dir" --parallel "$(nproc)"
