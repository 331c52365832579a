#!/usr/bin/env bash
# Builds the exe to hand out, dist/velunar-VERSION-windows-x64.exe (VERSION is the one in
# project() of CMakeLists.txt): a Release build of its own in build-windows-release/,
# without tests, stripped. Its debug information goes beside it into
# dist/velunar-VERSION-windows-x64.debug, which the exe names in its .gnu_debuglink
# section, so that a debugger finds it. The libraries come from build-windows/deps/
# (built there once by scripts/build-windows.sh, which this runs). Older Windows files in
# dist/ are removed. Prints the names of the two files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-missing.sh binutils-mingw-w64-x86-64

build="build-windows-release"
WINDOWS_BUILD_DIR=$build WINDOWS_DEPS_DIR=build-windows/deps scripts/build-windows.sh \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g -DVELUNAR_BUILD_TESTS=OFF >&2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=velunar-$version-windows-x64
mkdir -p dist
rm -f dist/velunar-*-windows-x64.exe dist/velunar-*-windows-x64.debug
tools=x86_64-w64-mingw32
"$tools-objcopy" --only-keep-debug "$build/velunar.exe" "dist/$name.debug"
"$tools-strip" --strip-all -o "dist/$name.exe" "$build/velunar.exe"
# The link holds the debug file's name (no folder) and checksum.
(cd dist && "$tools-objcopy" --add-gnu-debuglink="$name.debug" "$name.exe")
echo "dist/$name.exe"
echo "dist/$name.debug"
