# What the scripts that drive quillon-demo in a private X window share; they source it after
# setting `probe` (the x11-probe) and, where a failure should show more than the demo's output,
# `shown` (files in $work). Exits 77 (skipped) when the X tools are missing.

for tool in xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -n "$probe" ] && [ -x "$probe" ] || { echo "SKIP: x11-probe was not built (no Xlib)"; exit 77; }

work=$(mktemp -d)
demo_pid=""
shown=${shown:-demo.out demo.err}

# Tries `condition` every 0.1 s for up to `seconds`.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  while [ "$tries" -gt 0 ]; do
    "$@" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

demo_ended() { ! kill -0 "$demo_pid" 2>/dev/null; }

# SDL turns SIGTERM into a quit event; a demo that no longer reads its events is killed.
cleanup() {
  if [ -n "$demo_pid" ]; then
    kill "$demo_pid" 2>/dev/null
    wait_for 5 demo_ended || kill -KILL "$demo_pid" 2>/dev/null
  fi
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  local f
  for f in $shown; do [ -s "$work/$f" ] && { echo "--- $f"; head -c 4000 "$work/$f"; }; done
  exit 1
}

# Presses key $1: the original keys are read once a frame, so it is held long enough for a
# frame to see it.
press() {
  xdotool keydown "$1"
  sleep 0.2
  xdotool keyup "$1"
  sleep 0.2
}

window_named() { xdotool search --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }

# Sends $window the window manager's close request, waits up to 10 s for the demo to end and
# leaves its exit code in `status`.
close_and_wait() {
  "$probe" close "$window" || fail "could not send WM_DELETE_WINDOW"
  wait_for 10 demo_ended || fail "the demo still runs 10 s after the close request"
  wait "$demo_pid"
  status=$?
  demo_pid=""
}
