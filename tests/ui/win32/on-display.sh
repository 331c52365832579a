#!/bin/sh
# Runs a command on the tests' X display when one is up (a test discovery runs without).
#   on-display.sh STATE COMMAND [ARGS...]
state=$1
shift
if [ -f "$state" ]; then
  DISPLAY=$(cat "$state")
  export DISPLAY
fi
exec "$@"
