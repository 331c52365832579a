#!/bin/sh
# Runs a Windows program under wine in a prefix of its own, quietly:
#   wine-run.sh PREFIX PROGRAM [ARGS...]
# The prefix is made once, under a lock, so that programs started side by side on a new
# prefix do not race to set it up.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  flock "$prefix/.setup-lock" sh -c '
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$1" wineboot --init >/dev/null 2>&1
      /usr/lib/wine/wineserver --wait
    fi' sh "$wine"
fi
exec "$wine" "$@"
