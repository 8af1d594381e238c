#!/usr/bin/env bash
# quillon-demo where no display can be had and no video driver is asked for: SDL's offscreen
# and dummy drivers must not stand in, so the program says so in one line on standard error,
# shuts down as on exit (the end line last) and fails. A timeout means it ran unseen.
set -uo pipefail
demo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$demo" \
  >"$work/out" 2>"$work/err"
status=$?
[ "$status" -ne 124 ] || { echo "without a display the demo ran on unseen"; exit 1; }
[ "$status" -eq 1 ] || { echo "exit code $status"; cat "$work/err"; exit 1; }
[ "$(cat "$work/err")" = \
  "quillon-demo: cannot open the graphics window (code 2: no display or no graphics device)" ] ||
  { echo "standard error:"; cat "$work/err"; exit 1; }
[ "$(cat "$work/out")" = "$(printf 'Quillon Version: 20170831\nThis is our end function')" ] ||
  { echo "standard output:"; cat "$work/out"; exit 1; }
echo "no display, no driver asked for: $(cat "$work/err"), exit code $status"
