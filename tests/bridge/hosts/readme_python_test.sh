#!/usr/bin/env bash
# README's Python example, taken from README itself, run twice: with the package of the build
# tree, and with the package installed into a scratch prefix, which finds its library with
# no LD_LIBRARY_PATH. Both print what the C example prints.
# Usage: readme_python_test.sh README PYTHON BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../../readme_example.sh"
readme=$1 python=$2 build=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

readme_example "$readme" python "$work/host.py"
expected_example_output "$work/expected"
run() {
    env -u LD_LIBRARY_PATH PYTHONPATH="$1" "$python" "$work/host.py" | without_notices >"$work/out"
    diff "$work/expected" "$work/out"
}
run "$build/bridge/python"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
run "$work/prefix/lib/python3/dist-packages"
[ -z "$(find "$work/prefix" -name '*.so*' -path '*python3*')" ]
echo "README's Python example prints what README says, from the build tree and installed"
