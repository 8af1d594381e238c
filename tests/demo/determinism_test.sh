#!/usr/bin/env bash
# Determinism across builds: each checked-in record replays to the state whose SHA-256 is
# checked in beside it, in whichever tree runs this (the normal one and the sanitized one
# both do), so a change of compiler flags, sanitizers or build type that moves the physics
# by one bit shows here.
set -euo pipefail
tour=$1 records=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

checked=0
for record in "$records"/*.rec; do
  name=$(basename "$record" .rec)
  "$tour" --replay "$record" --out "$work/$name" >/dev/null 2>"$work/$name.err" ||
    { echo "FAIL: $name.rec replayed with exit code $?"; cat "$work/$name.err"; exit 1; }
  expected=$(cat "$records/$name.sha256")
  got=$(sha256sum "$work/$name/replay.state" | cut -d' ' -f1)
  [ "$got" = "$expected" ] || { echo "FAIL: $name.rec reached $got, not $expected"; exit 1; }
  checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || { echo "FAIL: no record in $records"; exit 1; }
echo "determinism: $checked record(s) replayed to the hash checked in beside them"
