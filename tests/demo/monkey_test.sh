#!/usr/bin/env bash
# The monkey: FRAMES frames of seeded random input through the real loop, then a close request.
# It must end with 0, print the demo's banner first and end line last, and have pressed keys,
# switched scenes (also while dragging), dragged bodies, left the window and shown every scene
# of the list, the gallery's among them, on the way.
set -euo pipefail
tour=$1 frames=$2 seed=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # a screenshot the monkey's F9 took here would be a fault

mkdir "$work/tmp"
TMPDIR="$work/tmp" "$tour" --monkey "$frames" --seed "$seed" >"$work/out" 2>"$work/err" || {
  echo "the monkey run failed with $?"; cat "$work/err"; exit 1; }
[ "$(head -n 1 "$work/out")" = "Quillon Version: 20170831" ]
[ "$(tail -n 1 "$work/out")" = "This is our end function" ]
cat "$work/err"
# Chipmunk's own warnings (a collision that took many EPA iterations, say) are notes of its
# debug build, and the step went on: each is three lines, left out here. Its errors abort.
sed -i '/^Chipmunk warning: /,+2d' "$work/err"
[ "$(wc -l <"$work/err")" -eq 1 ] || { echo "more on standard error than the summary"; exit 1; }
read -r switches dragging drags outside workbench right wheel middle panels < <(sed -E \
  's/.* ([0-9]+) scene switches \(([0-9]+) while dragging\), ([0-9]+) drags, ([0-9]+) frames.*, ([0-9]+) workbench key presses, ([0-9]+) right-button presses, ([0-9]+) wheel turns, ([0-9]+) middle-button presses, ([0-9]+) presses on the panels, [0-9]+ of [0-9]+ scenes visited$/\1 \2 \3 \4 \5 \6 \7 \8 \9/' \
  "$work/err")
grep -q "seed $seed: $((frames + 1)) frames" "$work/err"
for figure in "$switches" "$dragging" "$drags" "$outside" "$workbench" "$right" "$wheel" \
    "$middle" "$panels"; do
  [ "$figure" -gt 0 ] || { echo "the monkey left something out"; exit 1; }
done
grep -Eq ", ([0-9]+) of \1 scenes visited$" "$work/err" || { echo "the monkey missed a scene"; exit 1; }
# Its screenshots go to a folder of its own under TMPDIR, gone once it ends.
[ -z "$(find "$work" -name 'quillon-*.png')" ] || { echo "the monkey's screenshots stayed"; exit 1; }
[ -z "$(ls -A "$work/tmp")" ] || { echo "the monkey left $(ls -A "$work/tmp")"; exit 1; }
