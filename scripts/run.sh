#!/usr/bin/env bash
# Installs what is missing, builds Velunar (the preset "release", in build/) and starts it;
# build/velunar-cli beside it keeps the same tieba.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
unset BUILD_DIR
scripts/bootstrap.sh
scripts/build.sh release
exec build/velunar
