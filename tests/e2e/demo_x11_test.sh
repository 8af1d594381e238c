#!/usr/bin/env bash
# The real quillon-demo in a real X window: a private Xvfb, real key presses and mouse drags
# through XTEST (xdotool), pixels read back from the window, a close request sent the way a
# window manager sends it; and first the same program without any display. Exit 77 (skipped)
# when the X tools are missing.
# Usage: private-x demo_x11_test.sh QUILLON_DEMO X11_PROBE
set -uo pipefail
demo=$1
probe=${2:-}

source "$(dirname "$0")/x_session.sh"

# Without a display the program says so, shuts down as on exit and fails.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$demo" >"$work/demo.out" 2>"$work/demo.err"
status=$?
[ "$status" -ne 0 ] || fail "without a display the exit code is 0"
grep -qx "quillon-demo: cannot open the graphics window (code [0-9]*: .*)" "$work/demo.err" ||
  fail "without a display standard error says '$(cat "$work/demo.err")'"
[ "$(tail -n 1 "$work/demo.out")" = "This is our end function" ] ||
  fail "without a display the end line is missing"
echo "no display: $(cat "$work/demo.err"), exit code $status"

# The rest on the private Xvfb that private-x started, up and answering, before this script.
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run this under private-x"

SDL_VIDEODRIVER=x11 "$demo" >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!

title_is() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; }
blue() { "$probe" count "$window" 0000FF "$@"; }
has_blue() { [ "$(blue "$@")" -gt 0 ]; }

wait_for 15 has_window PyramidStack || fail "no window titled PyramidStack"
window=$(window_named PyramidStack)
read -r first_line <"$work/demo.out"
[ "$first_line" = "Quillon Version: 20170831" ] || fail "first line was '$first_line'"

size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "600x600" ] || fail "client area is $size, not 600x600"
echo "window $window: 600x600, titled PyramidStack, banner first"

wait_for 5 has_blue || fail "no blue outline pixels in PyramidStack"
echo "outlines: $(blue) pixels of colour 255"

# What shows that a scene has been built and drawn: the title changes before its init runs.
scene_drawn() {
  case $1 in
    PyramidTopple) has_blue 5 590 590 1 ;;                       # its floor line
    Tumble) ! has_blue 5 590 590 1 ;;                            # that floor gone
    Tank) [ "$("$probe" count "$window" FF0000 0 20 600 16)" -gt 0 ] ;;  # its message
    "Gravity & Bounce") [ "$("$probe" count "$window" 00FF00)" -gt 0 ] ;;  # green balls
    PyramidStack) [ "$("$probe" count "$window" 00FF00)" -eq 0 ] && has_blue ;;
  esac
}

# F12 is read once a frame and latched, and a release counts only when a frame saw the key
# down: hold it until the new scene is drawn (however long its init takes), then let go and
# give the loop a few frames to see the release.
press_f12() {
  xdotool keydown F12
  wait_for 10 title_is "$1" && wait_for 60 scene_drawn "$1"
  local switched=$?
  xdotool keyup F12
  [ "$switched" -eq 0 ] || fail "after F12 the window shows '$(xdotool getwindowname "$window")', not '$1'"
  sleep 0.5
}
for name in PyramidTopple Tumble Tank "Gravity & Bounce" PyramidStack; do
  press_f12 "$name"
  echo "F12: $name"
done

# D flips the outlines in every frame it is held, so a short press leaves them either way.
# Press until a screenshot of PyramidStack shows none, then until one shows them again.
seen_off=0
seen_on_after=0
for attempt in $(seq 1 40); do
  xdotool keydown d
  sleep 0.03
  xdotool keyup d
  sleep 0.25
  title_is PyramidStack || fail "D changed the scene"
  count=$(blue)
  if [ "$seen_off" -eq 0 ]; then
    [ "$count" -eq 0 ] && seen_off=$attempt
  elif [ "$count" -gt 0 ]; then
    seen_on_after=$attempt
    break
  fi
done
[ "$seen_off" -gt 0 ] || fail "no screenshot without outlines after 40 presses of D"
[ "$seen_on_after" -gt 0 ] || fail "the outlines did not come back after press $seen_off"
echo "D: outlines gone after press $seen_off, back after press $seen_on_after"

# Drag the top box of the pyramid into the empty sky and check it hangs there. The search
# leaves out the walls at the window's left and right edges.
sleep 1
read -r left top right bottom <<<"$("$probe" bounds "$window" 0000FF 5 40 590 555)"
[ -n "${bottom:-}" ] || fail "no outlines to find the pyramid's top box"
# The top box alone: the outlines in a thin band below the highest one.
read -r left _ right _ <<<"$("$probe" bounds "$window" 0000FF 5 "$top" 590 6)"
grab_x=$(((left + right) / 2))
grab_y=$((top + 12))
target_x=480
target_y=90
sky="$((target_x - 40)) $((target_y - 40)) 80 80"
[ "$(blue $sky)" -eq 0 ] || fail "the sky at ($target_x, $target_y) is not empty before the drag"
origin=$(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
read -r origin_x origin_y <<<"$origin"
xdotool mousemove $((origin_x + grab_x)) $((origin_y + grab_y))
sleep 0.2
xdotool mousedown 1
sleep 0.2
for step in $(seq 1 10); do
  xdotool mousemove $((origin_x + grab_x + (target_x - grab_x) * step / 10)) \
                    $((origin_y + grab_y + (target_y - grab_y) * step / 10))
  sleep 0.05
done
wait_for 5 has_blue $sky
held=$(blue $sky)
xdotool mouseup 1
[ "$held" -gt 0 ] || fail "dragging from ($grab_x, $grab_y) brought no box to ($target_x, $target_y)"
echo "drag: a box hangs at ($target_x, $target_y): $held outline pixels there"

# Close as a window manager does; the program ends by itself.
close_and_wait
[ "$status" -eq 0 ] || fail "exit code $status after the close request"
last_line=$(tail -n 1 "$work/demo.out")
[ "$last_line" = "This is our end function" ] || fail "last line was '$last_line'"
echo "close request: exit code 0, end line last"
