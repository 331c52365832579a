#!/usr/bin/env bash
# Checks the include layering, installs what is missing, builds Velunar with its tests and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check-layers.sh
scripts/bootstrap.sh
export BUILD_DIR=${BUILD_DIR:-build-test}
scripts/build.sh RelWithDebInfo -DVELUNAR_BUILD_TESTS=ON
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)"

# The same tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer (leak
# checks on); any report fails the run.
BUILD_DIR=build-asan scripts/build.sh RelWithDebInfo -DVELUNAR_BUILD_TESTS=ON -DVELUNAR_SANITIZE=ON
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"

# The Windows build of every layer below the window, cross-built with mingw-w64; its tests
# run under wine.
scripts/build-windows.sh
ctest --test-dir build-windows --output-on-failure --parallel "$(nproc)"
