#!/usr/bin/env bash
# quillon-tour --replay and quillon-demo --replay with records they cannot read: each is named
# with its line and what is wrong on standard error, exit code 2, nothing run and nothing
# written (the demo opens no window: it runs here without a display). A record cut short on a
# whole line replays to its last frame.
set -euo pipefail
tour=$1
demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head="quillon-record 1\nseed 0x0000000000000005\nscene 1\noptions\n"

# Replays $1 with `program` and expects exit 2, the line "PROGRAM: $1$2" alone on stderr, and
# no output (not even the bridge's banner).
refused_by() {
  local name=$1 record=$2 expected=$3 status=0
  shift 3
  "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  [ "$status" -eq 2 ] || { echo "$name $record: exit $status"; cat "$work/stderr"; exit 1; }
  [ "$(cat "$work/stderr")" = "$name: $record$expected" ] ||
    { echo "$name $record: said '$(cat "$work/stderr")', expected '$expected'"; exit 1; }
  [ ! -s "$work/stdout" ] || { echo "$name $record: the demo started"; exit 1; }
  [ ! -e "$work/out" ] || { echo "$name $record: wrote $(ls "$work/out")"; exit 1; }
}
refused() {
  refused_by quillon-tour "$1" "$2" "$tour" --replay "$1" --out "$work/out"
  refused_by quillon-demo "$1" "$2" env -u DISPLAY -u WAYLAND_DISPLAY \
    "$demo" --replay "$1" --record "$work/out"
}

# name | contents (printf format) | what the reader says after the name
while IFS='|' read -r name contents expected; do
  printf "$contents" >"$work/$name"
  refused "$work/$name" "$expected"
done <<EOF_TABLE
empty.rec||:1: the file is empty
version.rec|quillon-record 4\n|:1: unknown format version 4 (this build reads 1 to 3)
picture.rec|\x89PNG\r\n\x1a\n|:1: a byte that is not printable text (0x89)
header.rec|quillon-record 1\nseed 0x0000000000000005\n|:3: the record ends inside its header
no-frames.rec|$head|:5: the record has no frames
order.rec|${head}0\n30 key D down\n12 key D up\n|:7: frame 12 is not after frame 30
cut.rec|${head}0\n7 key F12 do|:6: the line is cut off (it has no line end)
key.rec|${head}0 key X down\n|:5: unknown key 'X'
cursor.rec|${head}0 cursor 40000 3\n|:5: cursor 40000 3 is out of range (-1 to 32767)
button.rec|${head}0 button 9 down\n|:5: button '9' is out of range (0 to 3)
twice.rec|${head}0 key D down\n1 key D down\n|:6: key D is down already
late.rec|${head}5\n|:5: the first frame line is frame 5 (frame 0 has a line)
weeks.rec|${head}0\n2147483646 close\n|:6: frame 2147483646 is 2147483646 frames after frame 0 (at most 300)
after-close.rec|${head}0 close\n1\n|:6: a line after the close request
option.rec|quillon-record 1\nseed 0x0000000000000005\nscene 1\noptions --bogus\n0\n|:4: unknown option '--bogus'
scene-option.rec|quillon-record 1\nseed 0x0000000000000005\nscene 1\noptions --scene 2\n0\n|:4: options a recording run does not write
record-option.rec|quillon-record 1\nseed 0x0000000000000005\nscene 1\noptions --record x\n0\n|:4: options a recording run does not write
replay-option.rec|quillon-record 1\nseed 0x0000000000000005\nscene 1\noptions --replay x\n0\n|:4: options a recording run does not write
set-option.rec|quillon-record 2\nseed 0x0000000000000005\nscene 1\noptions --set iterations=0\n0\n|:4: bad value for --set: 'iterations=0': iterations takes a whole number 1 to 100
unwritten-set.rec|quillon-record 2\nseed 0x0000000000000005\nscene 1\noptions --set damping=0.50\n0\n|:4: options a recording run does not write
tool-option.rec|quillon-record 2\nseed 0x0000000000000005\nscene 1\noptions --tool hammer\n0\n|:4: bad value for --tool: 'hammer'
v1-tool.rec|quillon-record 1\nseed 0x0000000000000005\nscene 1\noptions --tool delete\n0\n|:4: options a version-1 record does not write
v1-set.rec|quillon-record 1\nseed 0x0000000000000005\nscene 1\noptions --set sleep=off\n0\n|:4: options a version-1 record does not write
v2-ui.rec|quillon-record 2\nseed 0x0000000000000005\nscene 1\noptions --ui\n0\n|:4: options a version-2 record does not write
v1-ui.rec|quillon-record 1\nseed 0x0000000000000005\nscene 1\noptions --ui\n0\n|:4: options a version-1 record does not write
EOF_TABLE
refused "$work/missing.rec" ": No such file or directory"
mkdir "$work/directory.rec"
refused "$work/directory.rec" ": Is a directory"
refused /dev/zero ":1: line too long (more than 4096 bytes)"

status=0
"$tour" --replay "" >/dev/null 2>"$work/stderr" || status=$?
[ "$status" -eq 2 ] && grep -qx "quillon-tour: bad value for --replay: ''" "$work/stderr" ||
  { echo "--replay '': exit $status"; cat "$work/stderr"; exit 1; }

status=0
"$tour" --replay "$work/empty.rec" --frames 9 >/dev/null 2>"$work/stderr" || status=$?
[ "$status" -eq 2 ] && grep -qx "quillon-tour: --replay does not read --frames" "$work/stderr" ||
  { echo "--replay with --frames: exit $status"; cat "$work/stderr"; exit 1; }

# Killed after a flush: no close request, replayed to its last frame.
printf "${head}0 cursor 300 300\n10 key F12 down\n11 key F12 up\n29\n" >"$work/killed.rec"
"$tour" --replay "$work/killed.rec" --out "$work/killed" >/dev/null
[ "$(sed -n 2,3p "$work/killed/replay.state")" = "$(printf 'frames 30\nscene 2 PyramidTopple')" ]
[ -s "$work/killed/replay.png" ]

# Output that cannot be written: named with the reason, exit 1, and no part of a file left.
# Expects exit 1 from replaying killed.rec into $1 and the line $2 on stderr.
unwritten() {
  local out=$1 line=$2 status=0
  shift 2
  "$@" "$tour" --replay "$work/killed.rec" --out "$out" >/dev/null 2>"$work/stderr" || status=$?
  [ "$status" -eq 1 ] || { echo "$out: exit $status"; cat "$work/stderr"; exit 1; }
  grep -qxF "$line" "$work/stderr" || { echo "$out: no line '$line'"; cat "$work/stderr"; exit 1; }
}
touch "$work/plain-file"
unwritten "$work/plain-file" \
  "quillon-tour: cannot make the output directory $work/plain-file: Not a directory"
mkdir -p "$work/taken/replay.state"
unwritten "$work/taken" "quillon-tour: cannot write $work/taken/replay.state: Is a directory"
[ "$(ls "$work/taken")" = "$(printf 'replay.png\nreplay.state')" ] || { echo "taken: $(ls "$work/taken")"; exit 1; }
# A full disk: files held to 4 KB, less than the state or the picture needs.
full() { (ulimit -f 4; exec "$@"); }
mkdir "$work/full"
unwritten "$work/full" "quillon-tour: cannot write $work/full/replay.state: File too large" full
grep -qxF "quillon-tour: cannot write $work/full/replay.png: File too large" "$work/stderr" ||
  { echo "full: the picture's failure is not named"; cat "$work/stderr"; exit 1; }
[ -z "$(ls -A "$work/full")" ] || { echo "full disk left $(ls -A "$work/full")"; exit 1; }
echo "replay: 26 unreadable records refused with exit 2 by the tour and the demo, a killed record" \
  "replayed to its end, output it cannot write named with exit 1"
