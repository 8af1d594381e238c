#!/bin/sh
# docs/api.md is what the generator makes from the headers now.
# Usage: api_reference_test.sh CHECKED_IN_COPY GENERATOR... (the generator's command line
# without the output: it is called with `docs FILE` put after its first two words).
set -eu
checked_in=$1
shift
python=$1 generator=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$python" "$generator" docs "$work/api.md" "$@"
if ! diff -u "$checked_in" "$work/api.md"; then
    echo "docs/api.md is stale: cmake --build build --target api-docs" >&2
    exit 1
fi
