#!/usr/bin/env bash
# The headless tour with its default arguments writes pictures byte-identical to the ones
# README shows from docs/: what the demo draws has not changed.
set -euo pipefail
tour=$1 docs=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tour" --out "$work" >/dev/null
for name in 01-PyramidStack 02-PyramidTopple 03-Tumble 04-Tank 05-GravityBounce; do
  cmp "$docs/$name.png" "$work/$name.png" || { echo "$name.png differs from docs/"; exit 1; }
done
echo "tour: the five default pictures equal docs/ byte for byte"
