#!/usr/bin/env bash
# Builds the three Debian packages from the build tree, installs them on this machine, and
# builds and runs README's C host (pkg-config), README's Python example and the CMake host
# against the installed files alone; then purges the packages again. It needs root and
# skips itself when one of the packages is installed already, rather than replace or remove
# someone's copy. CTest runs it alone, so no other test of the tree sees the system-wide files.
# Usage: deb_packages_test.sh BUILD_DIR README CMAKE_CONSUMER_DIR C_COMPILER
set -euo pipefail
source "$(dirname "$0")/../../readme_example.sh"
build=$(realpath "$1") readme=$(realpath "$2") consumer=$(realpath "$3") cc=$4
packages=(libquillon1 libquillon-dev python3-quillon)
skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing packages needs root"
command -v dpkg >/dev/null || skip "no dpkg"
# Another tree's run of this test waits here rather than purge the packages under this one.
exec 9>/run/lock/quillon-packages-test.lock
flock 9
for package in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
        skip "$package is installed already"
    fi
done

work=$(mktemp -d)
cleanup() {
    dpkg --purge "${packages[@]}" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
(cd "$build" && cpack -G DEB -B "$work/debs" >/dev/null)
dpkg -i "$work"/debs/libquillon1_*.deb "$work"/debs/libquillon-dev_*.deb \
    "$work"/debs/python3-quillon_*.deb >/dev/null
[ "$(dpkg-query -W -f='${Depends}' python3-quillon)" = "libquillon1 (= 1.0), python3" ]
dpkg -L libquillon1 | grep -q '/libquillon\.so\.1$'

expected_example_output "$work/expected"
unset LD_LIBRARY_PATH PYTHONPATH PKG_CONFIG_PATH CMAKE_PREFIX_PATH
cd "$work"

readme_example "$readme" c host.c
# shellcheck disable=SC2046 # pkg-config's words are meant to split
"$cc" -std=c11 -Wall -Wextra -Werror host.c $(pkg-config --cflags --libs quillon) -o host
./host | without_notices >c.out
diff expected c.out

readme_example "$readme" python host.py
/usr/bin/python3 host.py | without_notices >python.out
diff expected python.out
/usr/bin/python3 -c 'import quillon; print(quillon.__file__)' | grep -q '^/usr/lib/python3/dist-packages/'

cmake -S "$consumer" -B consumer -DCMAKE_C_COMPILER="$cc" >/dev/null
cmake --build consumer >/dev/null
[ "$(consumer/consumer | without_notices)" = "fell 49.17" ]

dpkg --purge "${packages[@]}" >/dev/null
[ ! -e /usr/include/quillon.h ] && ! /usr/bin/python3 -c 'import quillon' 2>/dev/null
echo "the packages install, serve a C, a Python and a CMake host, and purge cleanly"
