#!/bin/sh
# Runs a command with an X server of its own: Xvfb on a display number that
# it picks itself (-displayfd), so that no other test's server is ever taken
# for it, however many run beside it. It never starts afresh when its last
# client leaves (-noreset): a client that connects while it does, a program
# started just after the one before ended, is refused.
#
#   own_display.sh [--screen WIDTHxHEIGHTxDEPTH] COMMAND ARGUMENTS...
#
# Exits 77 (skipped) when Xvfb is missing, else with the command's code,
# showing what Xvfb printed when the command failed.
set -eu
screen_option=
if [ "${1:-}" = --screen ]; then
  screen_option="-screen 0 $2"
  shift 2
fi
if ! command -v Xvfb > /dev/null; then
  echo "own_display.sh: Xvfb is missing: skipped"
  exit 77
fi
work=$(mktemp -d)
Xvfb -displayfd 3 $screen_option -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2> /dev/null || true; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "own_display.sh: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
status=0
DISPLAY=:$(cat "$work/display") "$@" || status=$?
if [ "$status" != 0 ] && [ "$status" != 77 ] && [ -s "$work/xvfb.log" ]; then
  echo "--- what Xvfb printed" >&2
  cat "$work/xvfb.log" >&2
fi
exit "$status"
