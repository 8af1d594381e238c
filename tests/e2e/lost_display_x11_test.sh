#!/usr/bin/env bash
# The X server ended under a running quillon-demo, ten times, each on a private Xvfb of its
# own and at a seeded random moment of the first one and a half seconds after the window
# shows: each time the demo is gone within two seconds with exit code 1 and one line on
# standard error naming the display it lost, and the record it was making is whole and
# replays up to its last frame. Exit 77 (skipped) when the X tools are missing.
# Usage: lost_display_x11_test.sh PRIVATE_X QUILLON_DEMO QUILLON_TOUR X11_PROBE
set -uo pipefail

if [ "${1:-}" != trial ]; then
  private_x=$1
  shift
  for trial in $(seq 1 10); do
    "$private_x" "$0" trial "$trial" "$@"
    status=$?
    [ "$status" -eq 0 ] || exit "$status"
  done
  exit 0
fi

# One trial, run by private-x: its Xvfb is the other child of this script's parent.
trial=$2
demo=$3
tour=$4
probe=${5:-}
shown="demo.err replay.err lost.rec"
source "$(dirname "$0")/x_session.sh"
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run this under private-x"

record=$work/lost.rec
SDL_VIDEODRIVER=x11 "$demo" --record "$record" >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!
wait_for 15 has_window PyramidStack || fail "no window titled PyramidStack"

RANDOM=$((2022 + trial))
moment=$((RANDOM % 1500))
sleep "$((moment / 1000)).$(printf '%03d' $((moment % 1000)))"
server=$(pgrep -P "$PPID" -x Xvfb) || fail "no private Xvfb beside this script"
kill "$server"
wait_for 2 demo_ended || fail "the demo still runs 2 s after its X server ended"
wait "$demo_pid"
status=$?
demo_pid=""
[ "$status" -eq 1 ] || fail "exit code $status once the X server had ended"
[ "$(cat "$work/demo.err")" = "quillon-demo: lost the connection to the X display $DISPLAY" ] ||
  fail "standard error is not the one line naming $DISPLAY"

[ "$(tail -c 1 "$record" | od -An -c | tr -d ' ')" = '\n' ] || fail "the record ends part-way"
last_frame=$(tail -n 1 "$record" | cut -d' ' -f1)
"$tour" --replay "$record" --out "$work/replay" >/dev/null 2>"$work/replay.err" ||
  fail "the record's replay ended with $?"
[ "$(sed -n 2p "$work/replay/replay.state")" = "frames $((last_frame + 1))" ] ||
  fail "the record replayed to '$(sed -n 2p "$work/replay/replay.state")', not frame $last_frame"
echo "trial $trial: the X server ended $moment ms after the window showed; the demo exited 1" \
  "naming $DISPLAY, its record replays to frame $last_frame"
