#!/usr/bin/env bash
# Installs the bridge into a scratch prefix, then configures, builds and runs a host project
# that finds it with find_package(quillon CONFIG REQUIRED) and links quillon::quillon.
# Usage: cmake_package_test.sh BUILD_DIR CONSUMER_SOURCE_DIR C_COMPILER [FLAGS]
# FLAGS are extra compiler flags: a sanitized library needs its sanitizers in the host too.
set -euo pipefail
build=$1 consumer=$2 cc=$3 flags=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$consumer" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$flags" >/dev/null
cmake --build "$work/build" >/dev/null
output=$(env -u LD_LIBRARY_PATH "$work/build/consumer" | grep -v -e '^Initializing cpSpace' -e '^Compile with -DNDEBUG')
[ "$output" = "fell 49.17" ] || { printf 'unexpected output:\n%s\n' "$output" >&2; exit 1; }
echo "find_package(quillon) from an install prefix builds and runs a host"
