#!/usr/bin/env bash
# A record played in the real quillon-demo window on a private Xvfb (--replay, with --record
# beside it): the timeline's played part grows, Home takes it back to the start, Return
# takes over, and the sandbox's keys then reach the demo (3 goes to Tumble); closed by a
# window manager's close request, the session's record replays headless to the state it
# wrote. Exit 77 (skipped) when the X tools are missing.
# Usage: private-x playback_x11_test.sh QUILLON_DEMO QUILLON_TOUR RECORD X11_PROBE
set -uo pipefail
demo=$1
tour=$2
played=$3
probe=${4:-}

shown="demo.out demo.err replay.err session.rec"
source "$(dirname "$0")/x_session.sh"

[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run this under private-x"

session=$work/session.rec
SDL_VIDEODRIVER=x11 "$demo" --replay "$played" --record "$session" \
  >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!

# The timeline's played part: the bar at the window's bottom edge in its own colour.
played_part() { "$probe" count "$window" 80E0FF 0 594 600 6; }
title_is() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; }

wait_for 15 has_window PyramidTopple || fail "no window titled PyramidTopple"
window=$(window_named PyramidTopple)
sleep 1
early=$(played_part)
sleep 1
later=$(played_part)
[ "$later" -gt "$early" ] || fail "the timeline does not grow while the record plays ($early, then $later)"
echo "playing: the timeline's played part grows from $early to $later pixels"

press Home
rewound=$(played_part)
[ "$rewound" -lt "$later" ] || fail "Home left the timeline at $rewound pixels (it had $later)"
echo "Home: back to $rewound pixels"

press Return
sleep 0.5
[ "$(played_part)" -eq 0 ] || fail "the timeline still shows after Return"
press 3
wait_for 10 title_is Tumble || fail "after the take-over, 3 did not go to Tumble"
echo "Return: taken over, the timeline gone, 3 reaches the demo"

close_and_wait
[ "$status" -eq 0 ] || fail "exit code $status after the close request"
[ -s "$session.state" ] || fail "no state file beside the session's record"
# In the newest version, with the maths the played (version-2) record was made with.
[ "$(head -n 6 "$session")" = "$(echo "quillon-record 3"; sed -n 2,4p "$played"
                                  echo "maths platform"; sed -n 5p "$played")" ] ||
  fail "the session's record does not begin as the played one does"
grep -q " key 3 down" "$session" || fail "the session's record has no 'key 3 down'"
"$tour" --replay "$session" --out "$work/replay" >/dev/null 2>"$work/replay.err" ||
  fail "the session's replay ended with $?"
cmp "$session.state" "$work/replay/replay.state" || fail "the session's replay reaches another state"
echo "session: $(sed -n 's/^frames //p' "$session.state") frames, replayed to the same state byte for byte"
