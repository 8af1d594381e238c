#!/usr/bin/env bash
# A short tour (one cycle, 60 frames a scene) under valgrind's memcheck: no invalid access, no
# uninitialised value used, no definite or indirect leak. Skipped (77) without valgrind.
set -euo pipefail
tour=$1
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: skipped"; exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
  "$tour" --cycles 1 --frames 60 --out "$work" >"$work/out" 2>"$work/valgrind" ||
  { cat "$work/valgrind"; exit 1; }
grep "ERROR SUMMARY" "$work/valgrind"
[ "$(tail -n 1 "$work/out")" = "This is our end function" ]
