#!/usr/bin/env bash
# quillon-demo's command line as a user meets it: --help and --version on standard output
# with exit 0, and a bad command line refused with its reason and the usage on standard
# error, exit 2, before anything starts (not even the bridge's banner, so no window).
# No display is needed: none of these runs opens a window.
set -uo pipefail
demo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

env -u DISPLAY -u WAYLAND_DISPLAY "$demo" --help >"$work/out" 2>"$work/err"
[ $? -eq 0 ] || fail "--help exits with $?"
head -n 1 "$work/out" | grep -q '^usage: quillon-demo \[--scene N|NAME\]' || fail "--help printed '$(cat "$work/out")'"
[ ! -s "$work/err" ] || fail "--help wrote to standard error"

env -u DISPLAY -u WAYLAND_DISPLAY "$demo" --version >"$work/out" 2>"$work/err"
[ $? -eq 0 ] || fail "--version exits with $?"
[ "$(cat "$work/out")" = "quillon-demo 1.0" ] || fail "--version printed '$(cat "$work/out")'"

refused() {
  local expected=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY "$demo" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq 2 ] || fail "'$*' exits with $status"
  [ ! -s "$work/out" ] || fail "'$*' started something: $(cat "$work/out")"
  [ "$(head -n 1 "$work/err")" = "quillon-demo: $expected" ] || fail "'$*' said '$(head -n 1 "$work/err")'"
  sed -n 2p "$work/err" | grep -q '^usage: quillon-demo ' || fail "'$*' gave no usage"
}
refused "unknown option '--fullscreen'" --fullscreen
refused "unknown option ''" ""
refused "bad value for --scene: '100'" --scene 100
refused "bad value for --scene: 'Pyramids'" --scene Pyramids
refused "missing value for --scene" --paused --scene
refused "bad value for --draw: 'joints,springs'" --draw joints,springs
refused "missing value for --record" --scene 2 --record
refused "bad value for --tool: 'hammer'" --tool hammer
refused "missing value for --tool" --scene 2 --tool
refused "bad value for --set: 'wind=3': NAME=VALUE with NAME one of gravity, iterations, sub-steps, time-scale, sleep, damping, collision-slop, collision-bias" --set wind=3
refused "bad value for --set: 'iterations=500': iterations takes a whole number 1 to 100" \
  --set gravity=0,0 --set iterations=500
refused "bad value for --set: 'gravity=0;0': gravity takes X,Y, each -10000 to 10000" \
  --set "gravity=0;0"
refused "missing value for --record" --record --paused
refused "--record given twice" --record "$work/a.rec" --record "$work/b.rec"
refused "missing value for --replay" --replay
refused "--replay given twice" --replay a.rec --replay b.rec
refused "--scene cannot stand beside --replay: the record holds the start" --replay a.rec --scene 2
refused "--paused cannot stand beside --replay: the record holds the start" --paused --replay a.rec

# A record that cannot be created: said before anything starts, exit 2.
env -u DISPLAY -u WAYLAND_DISPLAY "$demo" --record "$work/no/such/dir.rec" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "--record into a missing directory exits with $status"
[ ! -s "$work/out" ] || fail "--record into a missing directory started: $(cat "$work/out")"
[ "$(cat "$work/err")" = "quillon-demo: cannot record into $work/no/such/dir.rec: No such file or directory" ] ||
  fail "--record into a missing directory said '$(cat "$work/err")'"
# A demo that cannot start (no display) leaves an old record and its state as they were, and
# makes no record where there was none.
printf 'the old record\n' >"$work/keep.rec"
printf 'the old state\n' >"$work/keep.rec.state"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$demo" --record "$work/keep.rec" >/dev/null 2>&1
status=$?
[ "$status" -eq 1 ] || fail "--record without a display exits with $status"
[ "$(cat "$work/keep.rec")" = "the old record" ] || fail "the old record was touched"
[ "$(cat "$work/keep.rec.state")" = "the old state" ] || fail "the old state was touched"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$demo" --record "$work/new.rec" >/dev/null 2>&1
[ ! -e "$work/new.rec" ] || fail "a demo that did not start left a record"

# A record another demo holds locked: refused before anything starts, exit 2, the file as it was.
flock "$work/keep.rec" env -u DISPLAY -u WAYLAND_DISPLAY "$demo" --record "$work/keep.rec" \
  >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "--record into a locked record exits with $status"
[ ! -s "$work/out" ] || fail "--record into a locked record started: $(cat "$work/out")"
[ "$(cat "$work/err")" = "quillon-demo: cannot record into $work/keep.rec: another demo is recording into it" ] ||
  fail "--record into a locked record said '$(cat "$work/err")'"
[ "$(cat "$work/keep.rec")" = "the old record" ] || fail "the locked record was touched"

# Beside --replay too, before the record plays.
printf 'quillon-record 2\nseed 0x0000000000000001\nscene 1\noptions\n0 close\n' >"$work/played.rec"
env -u DISPLAY -u WAYLAND_DISPLAY "$demo" --replay "$work/played.rec" --record "$work/no/such/dir.rec" \
  >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "--replay with --record into a missing directory exits with $status"
[ ! -s "$work/out" ] || fail "--replay with --record into a missing directory started: $(cat "$work/out")"
[ "$(cat "$work/err")" = "quillon-demo: cannot record into $work/no/such/dir.rec: No such file or directory" ] ||
  fail "--replay with --record into a missing directory said '$(cat "$work/err")'"
# A seek back begins the session's record again, which a pipe cannot take back: refused too.
mkfifo "$work/pipe.rec"
env -u DISPLAY -u WAYLAND_DISPLAY "$demo" --replay "$work/played.rec" --record "$work/pipe.rec" \
  >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "--replay with --record into a pipe exits with $status"
[ ! -s "$work/out" ] || fail "--replay with --record into a pipe started: $(cat "$work/out")"
[ "$(cat "$work/err")" = "quillon-demo: cannot record into $work/pipe.rec: not a regular file, which a seek back rewrites" ] ||
  fail "--replay with --record into a pipe said '$(cat "$work/err")'"
echo "demo command line: help, version, refusals with exit 2 and nothing started, old records kept"
