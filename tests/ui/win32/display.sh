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
. "$(dirname "$0")/../../../scripts/lib/display.sh"

stop() {
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  stop_display "$state"
}

case $action in
start)
  stop
  start_display "$state"
  for key in 'HKCU\Software\Wine\Explorer /v Desktop /d Default' \
             'HKCU\Software\Wine\Explorer\Desktops /v Default /d 1024x768'; do
    # shellcheck disable=SC2086
    "$4" "$prefix" reg add $key /f >/dev/null
  done
  ;;
stop)
  stop
  ;;
esac
