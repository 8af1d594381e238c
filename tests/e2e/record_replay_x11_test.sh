#!/usr/bin/env bash
# A session in the real window recorded and replayed headless: quillon-demo --record on a
# private Xvfb, a few keys and a drag through XTEST (xdotool), closed by a window manager's
# close request (before it, presses of J shorter than a frame, each of which acts); then
# quillon-tour --replay gives the state file byte for byte, and the same
# record without its drag gives another. Exit 77 (skipped) when the X tools are missing.
# Usage: private-x record_replay_x11_test.sh QUILLON_DEMO QUILLON_TOUR X11_PROBE
set -uo pipefail
demo=$1
tour=$2
probe=${3:-}

shown="demo.out demo.err replay.err session.rec"
lines=0
source "$(dirname "$0")/x_session.sh"

# On the private Xvfb that private-x started, up and answering, before this script.
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run this under private-x"

record=$work/session.rec
SDL_VIDEODRIVER=x11 "$demo" --record "$record" >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!

blue() { "$probe" count "$window" 0000FF "$@"; }
has_blue() { [ "$(blue "$@")" -gt 0 ]; }
record_lines() { wc -l <"$record"; }
record_grows() { [ "$(record_lines)" -gt "$1" ]; }

wait_for 15 has_window PyramidStack || fail "no window titled PyramidStack"
window=$(window_named PyramidStack)
wait_for 5 has_blue || fail "no outlines in PyramidStack"

# Written as the demo runs: a second on, the header and frame lines are in the file already.
wait_for 5 record_grows 5 || fail "the record has $(record_lines) lines while the demo runs"
echo "record while running: $(record_lines) lines"

# The pyramid's top box dragged into the empty sky, found by its outlines.
read -r left top right bottom <<<"$("$probe" bounds "$window" 0000FF 5 40 590 555)"
[ -n "${bottom:-}" ] || fail "no outlines to find the pyramid's top box"
read -r left _ right _ <<<"$("$probe" bounds "$window" 0000FF 5 "$top" 590 6)"
grab_x=$(((left + right) / 2))
grab_y=$((top + 12))
read -r origin_x origin_y <<<"$(xwininfo -id "$window" |
  awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')"
xdotool mousemove $((origin_x + grab_x)) $((origin_y + grab_y))
sleep 0.2
xdotool mousedown 1
sleep 0.2
for step in $(seq 1 10); do
  xdotool mousemove $((origin_x + grab_x + (480 - grab_x) * step / 10)) \
                    $((origin_y + grab_y + (90 - grab_y) * step / 10))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
sleep 0.5

# D flips the outlines in every frame it is held, P pauses once a press.
tap() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  sleep 0.3
}
tap d
tap d
tap p  # pause
tap p  # and on again

# Thirteen presses of J let go at once, shorter than a frame: the window's key events tell
# each (it has the focus), and each switches the joints layer once, read down or as a tap.
xdotool windowfocus --sync "$window" || fail "could not give the window the focus"
for _ in $(seq 1 13); do
  xdotool key --delay 0 j
  sleep 0.1
done
sleep 0.3

close_and_wait
[ "$status" -eq 0 ] || fail "exit code $status after the close request"
[ -s "$record.state" ] || fail "no state file beside the record"
for item in "key D down" "key P down" "button 0 down" "button 0 up" "close"; do
  grep -q " $item\$\| $item " "$record" || fail "the record has no '$item'"
done
presses=$(grep -o ' key J down\| tap J' "$record" | wc -l)
[ "$presses" -eq 13 ] || fail "$presses of 13 short presses of J are in the record"
echo "J pressed 13 times, shorter than a frame: $(grep -o ' tap J' "$record" | wc -l) recorded as taps"
echo "recorded: $(record_lines) lines, $(sed -n 's/^frames //p' "$record.state") frames," \
  "$(sed -n 's/^bodies //p' "$record.state") bodies"

"$tour" --replay "$record" --out "$work/replay" >/dev/null 2>"$work/replay.err" ||
  fail "the replay ended with $?"
cmp "$record.state" "$work/replay/replay.state" || fail "the replay's state differs from the run's"
[ -s "$work/replay/replay.png" ] || fail "the replay wrote no picture"
echo "replay: state identical byte for byte"

# Without the drag: the lines from the button's press to its release taken out.
sed '/ button 0 down/,/ button 0 up/d' "$record" >"$work/undragged.rec"
[ "$(grep -c ' button 0 ' "$work/undragged.rec")" -eq 0 ] || fail "the drag's lines are still there"
"$tour" --replay "$work/undragged.rec" --out "$work/undragged" >/dev/null 2>"$work/replay.err" ||
  fail "the replay without the drag ended with $?"
if cmp -s "$record.state" "$work/undragged/replay.state"; then
  fail "the state without the drag is the same"
fi
[ "$(head -n 4 "$work/undragged/replay.state")" = "$(head -n 4 "$record.state")" ] ||
  fail "without the drag the frame count, scene or bodies differ"
echo "without the drag: another state, the same frames, scene and bodies"

# Killed outright under a storm of input: ten keys flipping every 12 ms and the pointer moving
# as often (some 6 KB of record a second), the demo killed at a random moment, twenty times.
# Every record ends on a whole line and replays up to its last frame. The first run starts
# with options, which its header keeps.
storm_keys=(d Left Right space j k z b i h)
storm() {  # a chain of input events for xdotool, for about 4 seconds
  local step
  for step in $(seq 1 170); do
    printf 'keydown --delay 0 %s mousemove %d %d sleep 0.012 ' "${storm_keys[*]}" \
      $((origin_x + RANDOM % 600)) $((origin_y + RANDOM % 600))
    printf 'keyup --delay 0 %s mousemove %d %d sleep 0.012 ' "${storm_keys[*]}" \
      $((origin_x + RANDOM % 600)) $((origin_y + RANDOM % 600))
    [ $((step % 25)) -eq 0 ] && printf 'mousedown 1 '
    [ $((step % 25)) -eq 12 ] && printf 'mouseup 1 '
  done
  printf 'mouseup 1'
}
RANDOM=22
for trial in $(seq 1 20); do
  killed=$work/killed-$trial.rec
  options=()
  title=PyramidStack
  if [ "$trial" -eq 1 ]; then
    options=(--scene 3 --paused --draw stats,joints)
    title=Tumble
  fi
  SDL_VIDEODRIVER=x11 "$demo" "${options[@]}" --record "$killed" >"$work/demo.out" 2>"$work/demo.err" &
  demo_pid=$!
  begun() { [ -s "$killed" ]; }
  wait_for 15 has_window "$title" || fail "run $trial: no window titled $title"
  wait_for 5 begun || fail "run $trial: the record did not begin"
  window=$(window_named "$title")
  read -r origin_x origin_y <<<"$(xwininfo -id "$window" |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')"
  chain=$(storm)
  # shellcheck disable=SC2086
  (trap - EXIT; exec xdotool $chain) &
  storm_pid=$!
  sleep "$((RANDOM % 3)).$((RANDOM % 10))$((RANDOM % 10))"  # up to 3 s into the storm
  kill -KILL "$demo_pid"
  wait "$demo_pid" 2>/dev/null
  demo_pid=""
  kill "$storm_pid" 2>/dev/null
  wait "$storm_pid" 2>/dev/null
  xdotool keyup "${storm_keys[@]}"
  xdotool mouseup 1
  [ ! -e "$killed.state" ] || fail "run $trial: a killed run wrote a state file"
  [ "$(tail -c 1 "$killed" | od -An -c | tr -d ' ')" = '\n' ] ||
    fail "run $trial: the killed record ends part-way: $(tail -c 80 "$killed")"
  last_frame=$(tail -n 1 "$killed" | cut -d' ' -f1)
  "$tour" --replay "$killed" --out "$work/killed" >/dev/null 2>"$work/replay.err" ||
    fail "run $trial: the killed record's replay ended with $?"
  [ "$(sed -n 2p "$work/killed/replay.state")" = "frames $((last_frame + 1))" ] ||
    fail "run $trial: replayed to '$(sed -n 2p "$work/killed/replay.state")', not frame $last_frame"
  if [ "$trial" -eq 1 ]; then
    [ "$(sed -n 3,4p "$killed")" = "$(printf 'scene 3\noptions --paused --draw joints,stats')" ] ||
      fail "the header of a run with options: $(sed -n 3,4p "$killed")"
  fi
  lines=$((lines + $(wc -l <"$killed")))
done
echo "killed 20 times under a storm of input: every record whole and replayed ($lines lines in all)"
