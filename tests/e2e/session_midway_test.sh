#!/usr/bin/env bash
# A session recorded from its middle: session start after the parameters
# changed (m1 = 2) and a view opened, so the recording starts at the next
# main menu; there the person opens "Pendulum in Motion", drags its outer
# bob, clicks (the view stops) and lets it swing on with a key. The written script starts from the link of the
# state, and replayed headless from a fresh start it ends on the screen the
# session ended on, pixel for pixel; without its state line it does not.
#   session_midway_test.sh PENDULUM DATA_FOLDER
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
fail() { echo "FAIL: $1"; status=1; }

cat > session.script <<'SCRIPT'
ticks 1
key Space
ticks 1
key Down Enter
ticks 1
type 2
ticks 1
key Enter
ticks 1
key Esc
ticks 1
key Down Down Down Enter
ticks 1
key Enter
ticks 30
session start midway
ticks 20
key Esc
ticks 1
key Esc
ticks 7
key Down Down Down Down Enter
ticks 1
key Down Down Down Down Down Down Down Down Enter
ticks 1
key Enter
ticks 20
press left 426 167
ticks 1
point 328 260
ticks 3
release left
ticks 1
click left 600 20
ticks 5
key Space
ticks 150
snap final
session stop
key Esc
ticks 1
key Esc
ticks 1
key Esc y
SCRIPT

run() {  # run NAME SCRIPT [EXPECTED_EXIT]
    mkdir -p "c_$1"
    local code=0
    (cd "c_$1" && "$program" --headless --script "../$2" --snap-dir "../snaps_$1" --clock 2026-01-01T12:00:00 \
        --drive "Z=$data") 2> "$1.err" || code=$?
    [ "$code" = "${3:-0}" ] || { fail "$1 ended with $code, not ${3:-0}"; cat "$1.err"; }
}

run session session.script
written=snaps_session/midway.txt
[ -f "$written" ] || { fail "the session wrote no script"; exit 1; }
grep -q '^state m1=2&.*&method=' "$written" || fail "the script does not start from the state with m1 = 2"
grep -q '&view=' "$written" && fail "the script's state opens a view, not the main menu"
grep -q '^press left 426 167$' "$written" && grep -q '^release left' "$written" && grep -q '^click left 600 20$' "$written" &&
    grep -q '^key Space$' "$written" || fail "the script lacks the drag, the click or the key"
grep -q 'Space.*Enter\|^type' "$written" && fail "the script holds input from before its start"

# The replay ends where the session stopped: a snapshot there.
{ cat "$written"; echo "snap final"; } > replay.script
run replay replay.script 124
cmp -s snaps_session/final.png snaps_replay/final.png || fail "the replay's last screen differs from the session's"
grep -v '^state ' "$written" > stateless.script
echo "snap final" >> stateless.script
run stateless stateless.script 124
cmp -s snaps_session/final.png snaps_stateless/final.png && fail "the replay without its state line ends alike too"
[ $status = 0 ] && echo "session midway test passed"
exit $status
