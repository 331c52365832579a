#!/usr/bin/env bash
# Builds the exes to hand out, dist/velunar-VERSION-windows-x64.exe (VERSION is the one in
# project() of CMakeLists.txt) and the command line beside it,
# dist/velunar-cli-VERSION-windows-x64.exe: a Release build of its own in
# build-windows-release/, without tests, stripped. The debug information of each goes
# beside it into a .debug file of the same name, which the exe names in its
# .gnu_debuglink section, so that a debugger finds it. The libraries come from
# build-windows/deps/ (built there once by scripts/build-windows.sh, which this runs).
# Older Windows files in dist/ are removed. Prints the names of the four files, the
# window's two first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-missing.sh binutils-mingw-w64-x86-64

build="build-windows-release"
WINDOWS_BUILD_DIR=$build WINDOWS_DEPS_DIR=build-windows/deps scripts/build-windows.sh \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g -DVELUNAR_BUILD_TESTS=OFF >&2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
mkdir -p dist
rm -f dist/velunar-*-windows-x64.exe dist/velunar-*-windows-x64.debug
tools=x86_64-w64-mingw32
for program in velunar velunar-cli; do
  name=$program-$version-windows-x64
  "$tools-objcopy" --only-keep-debug "$build/$program.exe" "dist/$name.debug"
  "$tools-strip" --strip-all -o "dist/$name.exe" "$build/$program.exe"
  # The link holds the debug file's name (no folder) and checksum.
  (cd dist && "$tools-objcopy" --add-gnu-debuglink="$name.debug" "$name.exe")
  echo "dist/$name.exe"
  echo "dist/$name.debug"
done
