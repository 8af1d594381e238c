#!/usr/bin/env bash
# The UI's panels and the camera in the real quillon-demo window on a private Xvfb, through
# XTEST: U shows the panels (the sliders' grabs appear), a drag of the iterations slider takes
# its grab to the right end, U hides them again, and two wheel notches over the pyramid zoom
# in about the cursor (its outlines spread). The session, recorded, replays headless to the
# same state. Exit 77 (skipped) without the X tools.
# Usage: private-x ui_x11_test.sh QUILLON_DEMO QUILLON_TOUR X11_PROBE
set -uo pipefail
demo=$1
tour=$2
probe=${3:-}

shown="demo.out demo.err replay.err session.rec"
source "$(dirname "$0")/x_session.sh"

[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run this under private-x"

# Paused in PyramidStack, so that its outlines stand still.
record=$work/session.rec
SDL_VIDEODRIVER=x11 "$demo" --paused --record "$record" >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!

count() { "$probe" count "$window" "$@"; }
grab_colour=3D85E0  # a slider's grab, opaque in the panels' style
grabs() { count "$grab_colour" 366 44 234 240; }
panels_shown() { [ "$(grabs)" -gt 0 ]; }
panels_hidden() { [ "$(grabs)" -eq 0 ]; }
grab_at_right_end() { [ "$(count "$grab_colour" 548 88 22 18)" -gt 0 ]; }
outline_width() {
  read -r left _ right _ <<<"$("$probe" bounds "$window" 0000FF 0 44 600 556)"
  echo $((right - left))
}

wait_for 15 has_window PyramidStack || fail "no window titled PyramidStack"
window=$(window_named PyramidStack)
read -r origin_x origin_y <<<"$(xwininfo -id "$window" |
  awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')"
move() { xdotool mousemove $((origin_x + $1)) $((origin_y + $2)); sleep 0.1; }

move 300 300
panels_hidden || fail "slider grabs before U"
press u
wait_for 5 panels_shown || fail "no panels after U"
echo "U: the panels show, $(grabs) grab pixels in the settings"

grab_at_right_end && fail "the iterations grab starts at its right end"
move 470 97
xdotool mousedown 1
sleep 0.2
for x in 490 520 550 580 595; do move "$x" 97; done
sleep 0.2
xdotool mouseup 1
sleep 0.3
wait_for 5 grab_at_right_end || fail "the iterations slider did not follow the drag"
echo "a drag on the iterations slider: its grab at the right end"

press u
wait_for 5 panels_hidden || fail "the panels stay after the second U"
before=$(outline_width)
move 300 300
xdotool click 4
sleep 0.2
xdotool click 4
sleep 0.3
spread() { [ "$(outline_width)" -gt "$before" ]; }
wait_for 5 spread || fail "the wheel did not zoom in (outlines $before wide, then $(outline_width))"
echo "two wheel notches: the outlines $before, then $(outline_width) pixels wide"

close_and_wait
[ "$status" -eq 0 ] || fail "exit code $status after the close request"
for item in "key U down" "button 0 down" "wheel 120"; do
  grep -q " $item\$\| $item " "$record" || fail "the record has no '$item'"
done
"$tour" --replay "$record" --out "$work/replay" >/dev/null 2>"$work/replay.err" ||
  fail "the replay ended with $?"
cmp "$record.state" "$work/replay/replay.state" || fail "the replay's state differs from the run's"
echo "replay: the state identical byte for byte"
