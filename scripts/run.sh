#!/usr/bin/env bash
# Installs what is missing, builds Velunar and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
BUILD_DIR=${BUILD_DIR:-build} scripts/build.sh Release -DVELUNAR_BUILD_TESTS=OFF
exec "${BUILD_DIR:-build}/src/ui/qt/velunar"
