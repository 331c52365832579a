# shellcheck shell=sh
# Sourced (POSIX sh): the one way the window checks, the screenshot and the Win32 window
# tests start a private X display.

# start_display STATE: starts Xvfb (1024x768, 24 bits, no TCP) on a free display number in
# a session of its own, writes its process id to STATE.pid and the display to STATE, and
# exports DISPLAY. Fails when the display is not up within 10 seconds.
start_display() {
  rm -f "$1" "$1.pid" "$1.number"
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1.number" \
    </dev/null >/dev/null 2>&1 &
  echo $! >"$1.pid"
  for _ in $(seq 100); do
    [ -s "$1.number" ] && break
    sleep 0.1
  done
  if [ ! -s "$1.number" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=":$(cat "$1.number")"
  export DISPLAY
  echo "$DISPLAY" >"$1"
}

# stop_display STATE: ends the display that start_display STATE started, if it runs.
stop_display() {
  if [ -f "$1.pid" ]; then
    kill "$(cat "$1.pid")" 2>/dev/null || true
  fi
  rm -f "$1" "$1.pid" "$1.number"
}
