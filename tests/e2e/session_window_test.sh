#!/usr/bin/env bash
# A session recorded in a real SDL window under Xvfb (--record): xdotool's
# clicks take it from the title through the display menu into a Poincaré
# map, where a key, a click and a drag pick an orbit and zoom, F12 takes a
# screenshot and Shift+F12 records a clip around it; then view 0 runs and
# F12 takes another; then y ends the program. The script it wrote replays
# headless, and again in the window (--script), to screenshots equal to the
# window's, pixel for pixel.
#   session_window_test.sh PENDULUM DATA_FOLDER
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/window_checks.sh"
need_tools xvfb-run xdotool import convert compare
enter_work_folder

cat > inner.sh <<'INNER'
open_window "$program" "$data" --record session.script
xdotool windowfocus --sync "$wid" || true
sleep 0.5
xdotool mousemove --window "$wid" 300 200 click 1
sleep 0.5
cell 13 32
xdotool click 1
sleep 0.5
cell 14 26
xdotool click 1
sleep 0.5
xdotool key --delay 100 Down Down Down Down Down Down Return
sleep 1
xdotool key shift+F12
xdotool key i
sleep 0.3
xdotool mousemove --window "$wid" 340 100
sleep 0.3
xdotool click 1
sleep 0.5
xdotool key z
sleep 0.3
xdotool mousemove --window "$wid" 100 50 mousedown 1
sleep 0.3
xdotool mousemove --window "$wid" 200 120
sleep 0.3
xdotool mousemove --window "$wid" 250 150 mouseup 1
sleep 1
xdotool key F12
sleep 0.3
xdotool key shift+F12
sleep 0.3
xdotool key --delay 200 Escape y
sleep 0.5
# View 0 from the display menu, and a screenshot of it running.
cell 7 26
xdotool click 1
sleep 1
xdotool key F12
sleep 0.3
xdotool key --delay 200 Escape
sleep 0.5
xdotool key --delay 200 Escape Escape y
record_exit_code "$pid"
mv exit.code recorded.code

# The script in the window, into a drive C of its own.
mkdir -p window_c
"$program" --scale 1 --drive "Z=$data" --drive C=window_c --script session.script >replay.out 2>replay.err &
record_exit_code $!
mv exit.code replayed.code
INNER
run_in_xvfb 640x350x24

mkdir -p headless_c
code=0
(cd headless_c && "$program" --headless --script ../session.script --drive "Z=$data") >headless.out 2>&1 || code=$?

# The Nth screenshot in a drive C.
shot() { ls "$1"/screenshots/screen-*.png 2>/dev/null | sed -n "$2p"; }
same() { [ -n "$1" ] && [ -n "$2" ] && [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }
check "the recorded session ended with $(cat recorded.code), not 0" '[ "$(cat recorded.code)" = 0 ]'
check "the script has no key, click, drag or screenshot" \
    'grep -q "^key " session.script && grep -q "^click left\|^press left" session.script &&
     grep -q "^release left 250 150" session.script && grep -q "^screenshot" session.script'
check "the window saved no two screenshots" '[ -n "$(shot drive_c 2)" ]'
check "the window recorded no clip" 'file drive_c/screenshots/screen-*.gif | grep -q "GIF image data"'
check "the headless replay ended with $code, not 0" '[ $code = 0 ]'
for n in 1 2; do
    check "the headless replay's screenshot $n differs from the window's" 'same "$(shot drive_c $n)" "$(shot headless_c $n)"'
    check "the window's replay's screenshot $n differs from the window's" 'same "$(shot drive_c $n)" "$(shot window_c $n)"'
done
check "the replay in the window ended with $(cat replayed.code), not 0" '[ "$(cat replayed.code)" = 0 ]'
if [ $status != 0 ]; then
    cat session.script window.err headless.out
    exit 1
fi
echo "session recorded in the window replayed headless and in the window"
