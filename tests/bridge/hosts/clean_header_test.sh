#!/bin/sh
# A host that includes quillon.h sees none of the forwarding table's helper macros. The
# names are every QW_ macro the bridge's headers define or use, so a new helper is checked
# as soon as it is written.
# Usage: clean_header_test.sh C_COMPILER BRIDGE_SOURCE_DIR
set -eu
cc=$1 bridge=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

names=$(grep -oh 'QW_[A-Z0-9_]*' "$bridge"/quillon.h "$bridge"/quillon_row_macros.h \
    "$bridge"/quillon_forwarding.h | grep -v '_$' | sort -u)
[ -n "$names" ] || { echo "no QW_ names found in $bridge"; exit 1; }
{
    echo '#include <quillon.h>'
    for name in $names; do
        printf '#ifdef %s\n#error "%s leaks out of quillon.h"\n#endif\n' "$name" "$name"
    done
    echo 'int main(void) { return 0; }'
} >"$work/host.c"
"$cc" -std=c11 -Wall -Werror -I"$bridge" -c "$work/host.c" -o "$work/host.o"
echo "no QW_ macro is defined after quillon.h ($(echo "$names" | wc -l) names checked)"
