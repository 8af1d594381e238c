#!/usr/bin/env bash
# The sandbox's keys in the real quillon-demo window on a private Xvfb, pressed through XTEST:
# P shows the PAUSED marker and takes it away again, 3 goes to Tumble, B draws the bounding
# boxes, F9 writes a screenshot into the working directory; the command line starts in a
# scene; standard output stays the banner and the end line. Exit 77 (skipped) without the
# X tools.
# Usage: private-x sandbox_x11_test.sh QUILLON_DEMO X11_PROBE
set -uo pipefail
demo=$1
probe=${2:-}

source "$(dirname "$0")/x_session.sh"

# On the private Xvfb that private-x started, up and answering, before this script.
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run this under private-x"

mkdir "$work/shots"
(cd "$work/shots" && exec env SDL_VIDEODRIVER=x11 "$demo" --scene tank) \
  >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!

title_is() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; }
count() { "$probe" count "$window" "$@"; }
paused_shown() { [ "$(count FFFF00 0 560 120 40)" -gt 0 ]; }
running_shown() { [ "$(count FFFF00 0 560 120 40)" -eq 0 ]; }
bounds_shown() { [ "$(count 00C0C0)" -gt 0 ]; }
screenshot_written() { ls "$work/shots"/quillon-03-Tumble-*.png >/dev/null 2>&1; }


wait_for 15 has_window Tank || fail "--scene tank did not open the window on Tank"
window=$(window_named Tank)
echo "--scene tank: the window opens on Tank"

running_shown || fail "PAUSED shows before P"
press p
wait_for 5 paused_shown || fail "no PAUSED marker after P"
press p
wait_for 5 running_shown || fail "the PAUSED marker stays after the second P"
echo "P: PAUSED shown, then gone"

press 3
wait_for 10 title_is Tumble || fail "3 did not go to Tumble"
echo "3: Tumble"

bounds_shown && fail "bounding boxes before B"
press b
wait_for 5 bounds_shown || fail "no bounding boxes after B"
echo "B: $(count 00C0C0) bounding-box pixels"

press F9
wait_for 5 screenshot_written || fail "F9 wrote no quillon-03-Tumble-*.png"
echo "F9: $(cd "$work/shots" && ls quillon-03-Tumble-*.png)"

close_and_wait
[ "$status" -eq 0 ] || fail "exit code $status after the close request"
[ "$(head -n 1 "$work/demo.out")" = "Quillon Version: 20170831" ] || fail "the banner is not first"
[ "$(tail -n 1 "$work/demo.out")" = "This is our end function" ] || fail "the end line is not last"
if sed '1d;$d' "$work/demo.out" | grep -v -e '^Initializing cpSpace' -e '^Compile with -DNDEBUG'; then
  fail "the sandbox printed on standard output"
fi
echo "close request: exit code 0, standard output the demo's own"
