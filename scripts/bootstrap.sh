#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velunar need,
# only those that are missing. Extra package names given as arguments are installed too.
set -euo pipefail
exec "$(dirname "$0")/install-missing.sh" \
  g++ cmake ninja-build pkg-config \
  qt6-base-dev libgl-dev \
  libcurl4-openssl-dev libpcre2-dev ca-certificates \
  libprotobuf-dev protobuf-compiler \
  libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev \
  qt6-svg-dev \
  desktop-file-utils appstream file \
  fonts-noto-cjk \
  xdg-utils \
  "$@"
