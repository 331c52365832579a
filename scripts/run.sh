#!/usr/bin/env bash
# Installs what is missing, builds Velunar (the preset "release", in build/) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
unset BUILD_DIR
scripts/bootstrap.sh
scripts/build.sh release
exec build/src/ui/qt/velunar
