#!/usr/bin/env bash
# The quillon-tour program: two runs with the same arguments write identical pictures, print
# what the demo prints (the bridge's banner first, its end line last, in between only the
# notice a debug build of Chipmunk prints when it makes its first space) and end with 0.
set -euo pipefail
tour=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for run in a b; do
  "$tour" --frames 16 --seed 3 --out "$work/$run" >"$work/$run.out"
  [ "$(head -n 1 "$work/$run.out")" = "Quillon Version: 20170831" ]
  [ "$(tail -n 1 "$work/$run.out")" = "This is our end function" ]
  if sed '1d;$d' "$work/$run.out" | grep -v -e '^Initializing cpSpace' -e '^Compile with -DNDEBUG'; then
    echo "the tour printed more than the demo does"; exit 1
  fi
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
