#!/usr/bin/env bash
# The workbench in the real quillon-demo window on a private Xvfb, through XTEST: right-clicks
# spawn a box where they land (found by its outlines), a held right button spawns more, T
# passes to the next tool and its name shows at the bottom left, G shows the settings panel
# and takes it away again; the session, recorded, replays headless to the same state. Exit 77
# (skipped) without the X tools.
# Usage: private-x workbench_x11_test.sh QUILLON_DEMO QUILLON_TOUR X11_PROBE
set -uo pipefail
demo=$1
tour=$2
probe=${3:-}

shown="demo.out demo.err replay.err session.rec"
source "$(dirname "$0")/x_session.sh"

[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run this under private-x"

# Paused in PyramidStack, so that a spawn stays where it lands; the statistics on.
record=$work/session.rec
SDL_VIDEODRIVER=x11 "$demo" --paused --draw stats --record "$record" \
  >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!

count() { "$probe" count "$window" "$@"; }
# Outline pixels in the 40 x 40 square around (x, y): empty sky before a spawn.
blue_at() { count 0000FF $(($1 - 20)) $(($2 - 20)) 40 40; }
spawned_at() { [ "$(blue_at "$1" "$2")" -gt 0 ]; }
panel_shown() { [ "$(count 80FFFF 300 380 300 180)" -gt 0 ]; }
panel_hidden() { [ "$(count 80FFFF 300 380 300 180)" -eq 0 ]; }
tool_pixels() { count C0C0FF 0 520 300 40; }
tool_changed() { [ "$(tool_pixels)" -ne "$1" ]; }

wait_for 15 has_window PyramidStack || fail "no window titled PyramidStack"
window=$(window_named PyramidStack)
read -r origin_x origin_y <<<"$(xwininfo -id "$window" |
  awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')"

# The buttons are read once a frame: each is held long enough for a frame to see it.
right_click() {
  xdotool mousemove $((origin_x + $1)) $((origin_y + $2))
  sleep 0.2
  xdotool mousedown 3
  sleep "${3:-0.2}"
  xdotool mouseup 3
  sleep 0.3
}

spawned_at 120 80 && fail "outlines in the sky before a right-click"
right_click 120 80
wait_for 5 spawned_at 120 80 || fail "no box outlines where the right button was clicked"
echo "right-click: a box at (120, 80), $(blue_at 120 80) outline pixels"

right_click 300 80 0.8  # 48 frames held: several boxes on one another
wait_for 5 spawned_at 300 80 || fail "no box where the right button was held"
echo "held: $(blue_at 300 80) outline pixels at (300, 80)"

before=$(tool_pixels)
[ "$before" -gt 0 ] || fail "no tool name at the bottom left while the statistics show"
press t
wait_for 5 tool_changed "$before" || fail "T did not change the tool's name"
right_click 480 100  # a ball
wait_for 5 spawned_at 480 100 || fail "no ball where the right button was clicked after T"
echo "T: the next tool's name shows; its right-click spawns at (480, 100)"

panel_hidden || fail "the settings panel shows before G"
press g
wait_for 5 panel_shown || fail "no settings panel after G"
press Down
press equal
press BackSpace
press g
wait_for 5 panel_hidden || fail "the settings panel stays after the second G"
echo "G: the settings panel shown, then gone"

close_and_wait
[ "$status" -eq 0 ] || fail "exit code $status after the close request"
for item in "button 1 down" "button 1 up" "key T down" "key G down" "key Equals down" \
            "key Backspace down"; do
  grep -q " $item\$\| $item " "$record" || fail "the record has no '$item'"
done
"$tour" --replay "$record" --out "$work/replay" >/dev/null 2>"$work/replay.err" ||
  fail "the replay ended with $?"
cmp "$record.state" "$work/replay/replay.state" || fail "the replay's state differs from the run's"
echo "replay: $(sed -n 's/^bodies //p' "$record.state") bodies, state identical byte for byte"
