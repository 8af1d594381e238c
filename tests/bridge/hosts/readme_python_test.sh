#!/usr/bin/env bash
# README's Python example, taken from README itself, run twice: with the package of the build
# tree, and with the package installed into a scratch prefix, which finds its library with
# no LD_LIBRARY_PATH. Both print what the C example prints.
# Usage: readme_python_test.sh README PYTHON BUILD_DIR
set -euo pipefail
readme=$1 python=$2 build=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk '/^```python$/ {on = 1; next} /^```$/ {on = 0} on' "$readme" >"$work/host.py"
[ -s "$work/host.py" ] || { echo "README has no Python example"; exit 1; }
cat >"$work/expected" <<'TEXT'
Quillon Version: 20170831
the box rests at (300, 290)
box: (320, 280) (320, 300) (280, 300) (280, 280)
This is our end function
TEXT
run() {
    env -u LD_LIBRARY_PATH PYTHONPATH="$1" "$python" "$work/host.py" |
        grep -v -e '^Initializing cpSpace' -e '^Compile with -DNDEBUG' >"$work/out"
    diff "$work/expected" "$work/out"
}
run "$build/bridge/python"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
run "$work/prefix/lib/python3/dist-packages"
[ -z "$(find "$work/prefix" -name '*.so*' -path '*python3*')" ]
echo "README's Python example prints what README says, from the build tree and installed"
