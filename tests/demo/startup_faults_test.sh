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

# step|what standard error must say, whole
window_steps="direct3d-create|code 2: no display or no graphics device
open-window|code 2: no display or no graphics device
create-device|code 2: no display or no graphics device
direct-input-create|code 3: no input devices, or no 16-bit depth buffer for the desktop format
depth-format|code 3: no input devices, or no 16-bit depth buffer for the desktop format
device-type|code 4: the desktop format cannot serve as a window's back buffer
display-mode|code 5: the desktop's display mode cannot be read
create-font|code 10: the default font cannot be created
caps|code 11: the graphics device's capabilities cannot be read"
while IFS='|' read -r step reason; do
  status=0
  "$tour" --fail "$step" --out "$work/pictures" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || { echo "$step: exit code $status"; cat "$work/err"; exit 1; }
  [ "$(cat "$work/out")" = "$(printf '%s\n%s' "$banner" "$end")" ] ||
    { echo "$step: standard output"; cat "$work/out"; exit 1; }
  [ "$(wc -l <"$work/err")" -eq 1 ] &&
    [ "$(cat "$work/err")" = "quillon-tour: cannot open the graphics window ($reason)" ] ||
    { echo "$step: standard error"; cat "$work/err"; exit 1; }
  [ -z "$(ls -A "$work/pictures" 2>/dev/null)" ] || { echo "$step: the tour went on"; exit 1; }
done <<<"$window_steps"

for device in keyboard mouse; do
  for step in create data-format cooperative-level acquire; do
    "$tour" --fail "$device-$step" --frames 8 --out "$work/pictures" >"$work/out" 2>"$work/err" ||
      { echo "$device-$step: exit code $?"; cat "$work/err"; exit 1; }
    [ "$(tail -n 1 "$work/out")" = "$end" ] && [ ! -s "$work/err" ] ||
      { echo "$device-$step: output"; cat "$work/out" "$work/err"; exit 1; }
  done
done
echo "start-up faults: 9 window and device steps reported, 8 input steps survived"
