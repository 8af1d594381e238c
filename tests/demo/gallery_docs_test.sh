#!/usr/bin/env bash
# quillon-tour --gallery writes pictures byte-identical to the ones README shows from
# docs/gallery/, one for every gallery scene and no other: what the gallery draws has not
# changed since they were made.
set -euo pipefail
tour=$1 docs=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tour" --gallery --out "$work" >/dev/null
diff <(cd "$docs" && ls) <(cd "$work" && ls) ||
  { echo "the tour's pictures are not docs/gallery/'s"; exit 1; }
for picture in "$work"/*.png; do
  name=$(basename "$picture")
  cmp "$docs/$name" "$picture" || { echo "$name differs from docs/gallery/"; exit 1; }
done
echo "tour --gallery: $(ls "$work" | wc -l) pictures equal docs/gallery/ byte for byte"
