#!/bin/sh
# The X display the Win32 window tests show their windows on, for one ctest run:
#   display.sh start STATE PREFIX WINE_RUN   starts Xvfb, writes its DISPLAY to STATE, and
#                                            sets the tests' wine prefix to one virtual
#                                            desktop, so that wine itself frames and
#                                            activates the windows (there is no window
#                                            manager)
#   display.sh stop STATE PREFIX             ends the prefix's wine processes and Xvfb
set -eu
action=$1 state=$2 prefix=$3

stop() {
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  if [ -f "$state.pid" ]; then
    kill "$(cat "$state.pid")" 2>/dev/null || true
  fi
  rm -f "$state" "$state.pid" "$state.number"
}

case $action in
start)
  stop
  rm -f "$state.number"
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$state.number" \
    </dev/null >/dev/null 2>&1 &
  echo $! >"$state.pid"
  for _ in $(seq 100); do
    [ -s "$state.number" ] && break
    sleep 0.1
  done
  [ -s "$state.number" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(cat "$state.number")"
  for key in 'HKCU\Software\Wine\Explorer /v Desktop /d Default' \
             'HKCU\Software\Wine\Explorer\Desktops /v Default /d 1024x768'; do
    # shellcheck disable=SC2086
    "$4" "$prefix" reg add $key /f >/dev/null
  done
  echo "$DISPLAY" >"$state"
  ;;
stop)
  stop
  ;;
esac
