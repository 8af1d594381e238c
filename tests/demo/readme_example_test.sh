#!/usr/bin/env bash
# README's C example, taken from README itself: it builds against libquillon.so and prints
# what README says it prints.
# Usage: readme_example_test.sh README C_COMPILER BRIDGE_SOURCE_DIR LIBRARY_DIR [FLAGS]
# FLAGS are extra compiler flags: a sanitized library needs its sanitizers in the host too.
set -euo pipefail
readme=$1 cc=$2 include=$3 libdir=$4
read -r -a flags <<<"${5:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk '/^```c$/ {on = 1; next} /^```$/ {on = 0} on' "$readme" >"$work/host.c"
[ -s "$work/host.c" ] || { echo "README has no C example"; exit 1; }
"$cc" -std=c11 -Wall -Wextra -Werror "${flags[@]}" "$work/host.c" -I"$include" -L"$libdir" -lquillon \
  -Wl,-rpath,"$libdir" -o "$work/host"
"$work/host" | grep -v -e '^Initializing cpSpace' -e '^Compile with -DNDEBUG' >"$work/out"
cat >"$work/expected" <<'TEXT'
Quillon Version: 20170831
the box rests at (300, 290)
box: (320, 280) (320, 300) (280, 300) (280, 280)
This is our end function
TEXT
diff "$work/expected" "$work/out"
echo "README's example builds and prints what README says"
