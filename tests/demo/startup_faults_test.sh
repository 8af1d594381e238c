#!/usr/bin/env bash
# quillon-tour --fail STEP, one process per step, so that LeakSanitizer (in the sanitized tree)
# checks each whole run. A window or device step that fails must be named on standard error
# with its code, the runtime shut down (the end line printed) and the exit code be 1, not a
# sanitizer's; an input device that fails leaves the tour running to its end with 0.
set -euo pipefail
tour=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
banner="Quillon Version: 20170831"
end="This is our end function"

window_steps="direct3d-create:2 open-window:2 create-device:2 direct-input-create:3
  depth-format:3 device-type:4 display-mode:5 create-font:10 caps:11"
for entry in $window_steps; do
  step=${entry%%:*} code=${entry##*:}
  status=0
  "$tour" --fail "$step" --out "$work/pictures" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || { echo "$step: exit code $status"; cat "$work/err"; exit 1; }
  [ "$(cat "$work/out")" = "$(printf '%s\n%s' "$banner" "$end")" ] ||
    { echo "$step: standard output"; cat "$work/out"; exit 1; }
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q \
    "^quillon-tour: cannot open the graphics window (code $code: [a-z]" "$work/err" ||
    { echo "$step: standard error"; cat "$work/err"; exit 1; }
  [ -z "$(ls -A "$work/pictures" 2>/dev/null)" ] || { echo "$step: the tour went on"; exit 1; }
done

for device in keyboard mouse; do
  for step in create data-format cooperative-level acquire; do
    "$tour" --fail "$device-$step" --frames 8 --out "$work/pictures" >"$work/out" 2>"$work/err" ||
      { echo "$device-$step: exit code $?"; cat "$work/err"; exit 1; }
    [ "$(tail -n 1 "$work/out")" = "$end" ] && [ ! -s "$work/err" ] ||
      { echo "$device-$step: output"; cat "$work/out" "$work/err"; exit 1; }
  done
done
echo "start-up faults: 9 window and device steps reported, 8 input steps survived"
