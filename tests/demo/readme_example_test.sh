#!/usr/bin/env bash
# README's C example, taken from README itself: it builds against libquillon.so and prints
# what README says it prints.
# Usage: readme_example_test.sh README C_COMPILER BRIDGE_SOURCE_DIR LIBRARY_DIR [FLAGS]
# FLAGS are extra compiler flags: a sanitized library needs its sanitizers in the host too.
set -euo pipefail
source "$(dirname "$0")/../readme_example.sh"
readme=$1 cc=$2 include=$3 libdir=$4
read -r -a flags <<<"${5:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

readme_example "$readme" c "$work/host.c"
"$cc" -std=c11 -Wall -Wextra -Werror "${flags[@]}" "$work/host.c" -I"$include" -L"$libdir" -lquillon \
  -Wl,-rpath,"$libdir" -o "$work/host"
"$work/host" | without_notices >"$work/out"
expected_example_output "$work/expected"
diff "$work/expected" "$work/out"
echo "README's example builds and prints what README says"
