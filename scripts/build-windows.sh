#!/usr/bin/env bash
# Cross-builds Velunar for 64-bit Windows into WINDOWS_BUILD_DIR (default build-windows/).
# Usage: scripts/build-windows.sh [extra cmake args...]
#
# Installs the cross compiler, wine and RapidJSON when missing and makes sure apt-get source
# works (scripts/bootstrap.sh --windows), builds the libraries the program links (PCRE2,
# libcurl with Schannel, Scintilla, GoogleTest) from Debian's source packages into
# WINDOWS_BUILD_DIR/deps/ once (or into WINDOWS_DEPS_DIR, which other builds may share), then
# configures the CMake preset "windows" there and builds the project with the tests (run
# them with ctest, under wine). Nothing comes from anywhere but the machine's Debian
# package sources.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/bootstrap.sh --windows

build=$root/${WINDOWS_BUILD_DIR:-build-windows}
deps=$build/deps
[ -z "${WINDOWS_DEPS_DIR:-}" ] || deps=$root/$WINDOWS_DEPS_DIR
# deps/ may be a link to the one of another checkout: what is installed there (pkg-config
# files) names its real place, so that it stays right for every checkout that shares it.
mkdir -p "$deps"
deps=$(realpath "$deps")
prefix=$deps/prefix
toolchain=$root/cmake/toolchain-mingw-w64-x86_64.cmake
mkdir -p "$deps/src" "$prefix"

# Unpacks Debian's source package $1 under deps/src/ (once) and sets src to its folder.
# The newest version the archives serve wins; a mirror that lacks one (a security update's
# source, say) falls back to the next.
source_package() {
  src=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1)
  [ -n "$src" ] && return
  local version
  for version in $(apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -r -V -u); do
    (cd "$deps/src" && apt-get source -qq "$1=$version" >&2) && break
    rm -rf "${deps:?}/src/$1"[-_]*
  done
  src=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1)
  if [ -z "$src" ]; then
    echo "Could not get the source package $1" >&2
    exit 1
  fi
}

# Configures, builds and installs the CMake project in $2 into the prefix, once: a stamp
# in the prefix remembers it. $1 names it; the rest are its CMake options. A function
# install_$1, when there is one, builds and installs from the build folder it is given
# instead of building and installing everything.
cross_build() {
  local name=$1 src=$2
  shift 2
  [ -f "$prefix/.$name.done" ] && return
  echo "Building $name for Windows from $(basename "$src")"
  local dir=$deps/build-$name log=$deps/build-$name.log
  rm -rf "$dir" "$log"
  if ! { cmake -S "$src" -B "$dir" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" &&
    if declare -F "install_$name" >/dev/null; then
      "install_$name" "$dir"
    else
      cmake --build "$dir" --parallel "$(nproc)" && cmake --install "$dir"
    fi; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "Building $name failed; the whole log is $log" >&2
    exit 1
  fi
  touch "$prefix/.$name.done"
}

source_package pcre2
cross_build pcre2 "$src" \
  -DPCRE2_BUILD_PCRE2_8=OFF -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_SUPPORT_JIT=ON \
  -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_LIBZ=OFF \
  -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBREADLINE=OFF -DPCRE2_SUPPORT_LIBEDIT=OFF

# HTTP only, TLS through Schannel, gzip through zlib; nothing else linked in.
source_package curl
cross_build curl "$src" \
  -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=ON \
  -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
  -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF -DCURL_DISABLE_LDAP=ON \
  -DENABLE_UNIX_SOCKETS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
  -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DENABLE_MANUAL=OFF

cross_build googletest /usr/src/googletest -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF

# The results box: Scintilla's own Win32 control, from the source package of SciTE, which
# carries it whole; its makefile builds the static library for mingw-w64 as it is.
if [ ! -f "$prefix/.scintilla.done" ]; then
  source_package scite
  echo "Building scintilla for Windows from $(basename "$src")"
  log=$deps/build-scintilla.log
  if ! make -C "$src/scintilla/win32" -j "$(nproc)" CXX=x86_64-w64-mingw32-g++-posix \
    AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib ../bin/libscintilla.a >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "Building scintilla failed; the whole log is $log" >&2
    exit 1
  fi
  mkdir -p "$prefix/include/scintilla" "$prefix/lib"
  cp "$src/scintilla/include/"*.h "$prefix/include/scintilla/"
  cp "$src/scintilla/bin/libscintilla.a" "$prefix/lib/"
  touch "$prefix/.scintilla.done"
fi

# The loopback test server: Debian's libcpp-httplib-dev splits cpp-httplib into a header
# and a Linux shared library, so the Windows tests take the whole single header from the
# source package instead.
if [ ! -f "$prefix/include/httplib.h" ]; then
  source_package cpp-httplib
  cp "$src/httplib.h" "$prefix/include/httplib.h"
fi

# JSON: Debian's header-only RapidJSON as it is (rapidjson-dev), seen through the prefix.
ln -sfn /usr/include/rapidjson "$prefix/include/rapidjson"

# The find root is the prefix's real place, which the pkg-config files name.
cmake --preset windows -B "$build" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@"
cmake --build "$build" --parallel "$(nproc)"
