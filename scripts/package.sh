#!/usr/bin/env bash
# Builds the Debian package dist/velunar_VERSION_amd64.deb: a Release build that keeps
# tieba.txt in the user's data folder, packed by CPack with the libraries it needs found
# by dpkg-shlibdeps. Older packages in dist/ are removed, so that
#   sudo apt install ./dist/velunar_*_amd64.deb
# installs this one. Then the Windows exe to hand out, with scripts/package-windows.sh.
# Prints the names of the files made, the package last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh dpkg-dev
dir=build-package
# Debian's build flags with all its hardening: fortified C library calls, a stack
# protector, relocations made read-only and bound at start.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELUNAR_BUILD_TESTS=OFF \
  -DVELUNAR_RESULTS_LOCATION=user-data \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)"
cmake --build "$dir" --parallel "$(nproc)"
rm -rf "$dir/cpack"
cpack --config "$dir/CPackConfig.cmake" -B "$dir/cpack"
scripts/package-windows.sh
mkdir -p dist
rm -f dist/velunar_*.deb
for deb in "$dir"/cpack/velunar_*.deb; do
  cp "$deb" dist/
  echo "dist/$(basename "$deb")"
done
