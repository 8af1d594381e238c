#!/usr/bin/env bash
# The quillon-tour program: two runs with the same arguments write identical pictures, print
# what the demo prints (the bridge's banner first, its end line last, in between only the
# notice a debug build of Chipmunk prints when it makes its first space) and end with 0.
# Argument errors end with 2; pictures that cannot be written are named with the reason, and
# the tour ends with 1 having written the others.
set -euo pipefail
tour=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for run in a b; do
  "$tour" --frames 16 --seed 3 --out "$work/$run" >"$work/$run.out"
  [ "$(head -n 1 "$work/$run.out")" = "Quillon Version: 20170831" ]
  [ "$(tail -n 1 "$work/$run.out")" = "This is our end function" ]
  if sed '1d;$d' "$work/$run.out" | grep -v -e '^Initializing cpSpace' -e '^Compile with -DNDEBUG'; then
    echo "the tour printed more than the demo does"; exit 1
  fi
done
count=0
for picture in "$work"/a/*.png; do
  cmp "$picture" "$work/b/$(basename "$picture")"
  count=$((count + 1))
done
[ "$count" -eq 5 ] || { echo "expected 5 pictures, found $count"; exit 1; }

if "$tour" --frames 2 >/dev/null 2>"$work/err"; then
  echo "a tour too short to script must be refused"; exit 1
fi
grep -q "quillon-tour: bad value for --frames" "$work/err"

# Expects exit code $1 from the tour's remaining arguments and the line $2 on its stderr.
expect_failure() {
  local code=$1 line=$2
  shift 2
  local got=0
  "$tour" "$@" >"$work/out" 2>"$work/err" || got=$?
  [ "$got" -eq "$code" ] || { echo "$*: exit $got, expected $code"; cat "$work/err"; exit 1; }
  grep -qxF "$line" "$work/err" || { echo "$*: no line '$line'"; cat "$work/err"; exit 1; }
}

[ "$("$tour" --version)" = "quillon-tour 1.0" ] || { echo "--version: $("$tour" --version)"; exit 1; }
expect_failure 2 "quillon-tour: unknown option '--bogus'" --bogus
expect_failure 2 "quillon-tour: unknown option '--bogus'" --frames 16 --bogus
expect_failure 2 "quillon-tour: missing value for --out" --out

touch "$work/plain-file"
expect_failure 1 "quillon-tour: cannot make the output directory $work/plain-file: Not a directory" \
  --frames 8 --out "$work/plain-file"
expect_failure 1 "quillon-tour: cannot make the output directory $work/plain-file/sub: Not a directory" \
  --frames 8 --out "$work/plain-file/sub"
expect_failure 1 "quillon-tour: cannot make the output directory /proc/quillon-tour: No such file or directory" \
  --frames 8 --out /proc/quillon-tour

# One picture's name taken by a directory: that picture is named, the other four are written
# and the demo still ends with its end line.
mkdir -p "$work/c/03-Tumble.png"
expect_failure 1 "quillon-tour: cannot write $work/c/03-Tumble.png: Is a directory" \
  --frames 8 --out "$work/c"
[ "$(tail -n 1 "$work/out")" = "This is our end function" ]
[ "$(find "$work/c" -name '*.png' -type f | wc -l)" -eq 4 ]

# A full disk (files held to 2 KB, smaller than any picture): every picture is named, exit 1,
# and no part of a picture nor a temporary is left.
mkdir "$work/full"
got=0
(ulimit -f 2; exec "$tour" --frames 8 --out "$work/full") >"$work/out" 2>"$work/err" || got=$?
[ "$got" -eq 1 ] || { echo "full disk: exit $got"; cat "$work/err"; exit 1; }
[ "$(grep -c "^quillon-tour: cannot write $work/full/0[1-5]-[A-Za-z]*\.png: File too large$" "$work/err")" -eq 5 ] ||
  { echo "full disk:"; cat "$work/err"; exit 1; }
[ -z "$(ls -A "$work/full")" ] || { echo "full disk left $(ls -A "$work/full")"; exit 1; }

# A directory the tour may not write into: every picture is named. Root may write anywhere,
# so as root the tour runs as nobody.
mkdir "$work/locked"
chmod 555 "$work/locked"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chmod o+rx "$work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
got=0
"${as_user[@]}" "$tour" --frames 8 --out "$work/locked" >"$work/out" 2>"$work/err" || got=$?
[ "$got" -eq 1 ] || { echo "unwritable directory: exit $got"; cat "$work/err"; exit 1; }
[ "$(grep -c "^quillon-tour: cannot write $work/locked/0[1-5]-[A-Za-z]*\.png: Permission denied$" "$work/err")" -eq 5 ]
[ -z "$(ls -A "$work/locked")" ]
echo "tour: repeatable, 5 pictures, demo's output only, output errors named"
