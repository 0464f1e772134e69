#!/usr/bin/env bash
# How the window ends when something goes wrong, each case under an X
# server of its own: a fatal run-time error is shown in the window before
# the program ends with its code; SIGTERM ends the program
# at once, also while a print command hangs; and when the X server goes away
# the program ends within seconds with a message and a non-zero exit code.
#   window_end_test.sh FIXTURE PENDULUM DATA_FOLDER
set -euo pipefail
fixture=$(realpath "$1")
program=$(realpath "$2")
data=$(realpath "$3")
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
work=$(mktemp -d)
server=
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
fail() { echo "FAIL: $*"; cat window.err 2>/dev/null; exit 1; }

start_server() {
    rm -f display.txt
    Xvfb -displayfd 3 -screen 0 640x350x24 -nolisten tcp 3>display.txt 2>/dev/null &
    server=$!
    for _ in $(seq 100); do
        [ -s display.txt ] && break
        sleep 0.1
    done
    export DISPLAY=:$(cat display.txt)
}
stop_server() {
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=
}
# Starts an X server and the command in a window on it, focused: pid.
open_window() {
    start_server
    "$@" --scale 1 >window.out 2>window.err &
    pid=$!
    local window
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Double Pendulum - speed" | head -n 1)
    xdotool windowfocus --sync "$window" || true
}
# code: the exit code of the process, or "running" when it has not ended in time.
ended_within() {
    local seconds=$1 pid=$2
    code=0
    timeout "$seconds" tail --pid="$pid" -f /dev/null || { code=running; return; }
    wait "$pid" || code=$?
}

# A fatal run-time error (Ctrl+R in the fixture) is shown in the window, in
# a red box, until a key; then the program ends with the error's code.
open_window "$fixture"
xdotool key ctrl+r
for _ in $(seq 50); do
    grep -q "Runtime error 204" window.err && break
    sleep 0.1
done
sleep 0.5
import -window root fatal.png
ended_within 1 $pid
[ "$code" = running ] || fail "the program ended before the message was seen"
red=$(convert fatal.png -fill black +opaque "#AA0000" -fill white -opaque "#AA0000" -format "%[fx:mean]" info:)
awk -v share="$red" 'BEGIN { exit !(share > 0.02) }' || fail "no message box in the window ($red red)"
xdotool key Return
ended_within 10 $pid
[ "$code" = 204 ] || fail "fatal error: exit code $code"
stop_server

# SIGTERM while the program waits for a key.
open_window "$fixture"
kill -TERM $pid
ended_within 5 $pid
[ "$code" = 143 ] || fail "SIGTERM at a key wait: $code"
stop_server

# SIGTERM while a print command hangs: in view 0, h then P hands the
# hardcopy to a command that never reads it.
open_window "$program" --drive "Z=$data" --printer "|sleep 3600"
sleep 0.5
xdotool key --delay 100 space Down Down Down Down Return
sleep 0.5
xdotool key --delay 100 Return
sleep 1
xdotool key --delay 100 h P
sleep 1
kill -TERM $pid
ended_within 5 $pid
[ "$code" = 143 ] || fail "SIGTERM while printing: $code"
stop_server

# The X server goes away under the window.
open_window "$fixture"
stop_server
ended_within 10 $pid
[ "$code" != running ] || { kill -KILL $pid; fail "the program did not end when the display went away"; }
[ "$code" != 0 ] || fail "exit code 0 when the display went away"
grep -qi "display" window.err || fail "no message about the display: $(cat window.err)"
echo "window end test passed"
