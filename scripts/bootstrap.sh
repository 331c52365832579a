#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velunar need, only those
# that are missing. Extra package names given as arguments are installed too.
# Usage: scripts/bootstrap.sh [--windows] [PACKAGE...]
#   --windows  instead, what the Windows cross build (scripts/build-windows.sh) needs: the
#              cross compiler, wine, RapidJSON and GoogleTest's sources, and deb-src entries
#              for apt-get source, which fetches the libraries' Debian source packages.
#              This is the only step that changes the system's package sources; it says
#              what it adds before it does.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/apt.sh

if [ "${1:-}" != --windows ]; then
  exec scripts/install-missing.sh \
    g++ cmake ninja-build pkg-config \
    qt6-base-dev libgl-dev libqscintilla2-qt6-dev \
    libcurl4-openssl-dev libpcre2-dev ca-certificates \
    rapidjson-dev \
    libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev \
    qt6-svg-dev \
    desktop-file-utils appstream file man-db \
    fonts-noto-cjk fonts-noto-color-emoji \
    xdg-utils \
    "$@"
fi
shift

scripts/install-missing.sh \
  cmake ninja-build pkg-config dpkg-dev make \
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 xvfb googletest rapidjson-dev \
  "$@"

# apt-get source needs deb-src entries. When the machine has none for its release, they are
# made from its deb entries for that release (the same archives, signed by the same keys)
# and the package lists are read again.
apt-cache showsrc pcre2 2>/dev/null | grep -q '^Package:' && exit 0
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
lists=() sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && lists+=("$f")
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sources+=("$f")
done
src_list=""
[ ${#lists[@]} -eq 0 ] || src_list=$(awk -v rel="$codename" '
  # deb [options] URI SUITE COMPONENTS...
  /^[ \t]*deb[ \t]/ {
    line = $0
    sub(/^[ \t]*deb[ \t]+/, "", line)
    opts = ""
    if (match(line, /^\[[^]]*\][ \t]+/)) {
      opts = substr(line, 1, RLENGTH)
      line = substr(line, RLENGTH + 1)
    }
    split(line, f, /[ \t]+/)
    if (f[2] == rel || index(f[2], rel "-") == 1) print "deb-src " opts line
  }' "${lists[@]}")
src_sources=""
[ ${#sources[@]} -eq 0 ] || src_sources=$(awk -v rel="$codename" '
  # One stanza a paragraph; keep those of type deb, enabled, for this release.
  BEGIN { RS = ""; FS = "\n" }
  {
    isdeb = 0; enabled = 1; forrel = 0; body = ""
    for (i = 1; i <= NF; i++) {
      line = $i
      if (line ~ /^#/) continue
      if (tolower(line) ~ /^types:/) {
        if (line ~ /[: \t]deb([ \t]|$)/) isdeb = 1
        continue
      }
      if (tolower(line) ~ /^enabled:[ \t]*no/) enabled = 0
      if (tolower(line) ~ /^suites:/) {
        n = split(substr(line, 8), s, /[ \t]+/)
        for (j = 1; j <= n; j++) if (s[j] == rel || index(s[j], rel "-") == 1) forrel = 1
      }
      body = body line "\n"
    }
    if (isdeb && enabled && forrel) printf "Types: deb-src\n%s\n", body
  }' "${sources[@]}")
if [ -z "$src_list$src_sources" ]; then
  echo "No Debian package source for $codename to make a deb-src entry from" >&2
  exit 1
fi
# add FILE TEXT: says what goes into FILE and why, then writes it.
add() {
  echo "Adding $1, so that apt-get source can fetch the Debian source packages of the"
  echo "libraries the Windows build compiles (the same archives as the deb entries):"
  printf '%s\n' "$2" | sed 's/^/    /'
  printf '%s\n' "$2" | as_root tee "$1" >/dev/null
}
[ -z "$src_list" ] || add /etc/apt/sources.list.d/velunar-deb-src.list "$src_list"
[ -z "$src_sources" ] || add /etc/apt/sources.list.d/velunar-deb-src.sources "$src_sources"
apt_get update -qq
