#!/usr/bin/env bash
# The quillon-tour program: two runs with the same arguments write identical pictures, print
# exactly the demo's two lines and end with exit code 0.
set -euo pipefail
tour=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for run in a b; do
  "$tour" --frames 16 --seed 3 --out "$work/$run" >"$work/$run.out"
  printf 'Quillon Version: 20170831\nThis is our end function\n' | cmp - "$work/$run.out"
done
count=0
for picture in "$work"/a/*.png; do
  cmp "$picture" "$work/b/$(basename "$picture")"
  count=$((count + 1))
done
[ "$count" -eq 5 ] || { echo "expected 5 pictures, found $count"; exit 1; }

if "$tour" --frames 2 >/dev/null 2>"$work/err"; then
  echo "a tour too short to script must be refused"; exit 1
fi
grep -q "quillon-tour: bad value for --frames" "$work/err"
echo "tour: repeatable, 5 pictures, demo's output only"
