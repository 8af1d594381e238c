#!/bin/sh
# Installs the bridge into a scratch prefix and builds a C host the way a
# user would: cc host.c $(pkg-config --cflags --libs quillon).
set -eu
build_dir=$1
prefix=$2
host_source=$3

rm -rf "$prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name quillon.pc)")
export PKG_CONFIG_PATH

# shellcheck disable=SC2046 # pkg-config's words are meant to split
cc -Wall -Wextra -Werror "$host_source" $(pkg-config --cflags --libs quillon) -o "$prefix/host"
output=$(LD_LIBRARY_PATH=$(pkg-config --variable=libdir quillon) "$prefix/host")
expected='Quillon Version: 20170831
sum 4.5 6
This is our end function'
if [ "$output" != "$expected" ]; then
    printf 'unexpected output:\n%s\n' "$output" >&2
    exit 1
fi
