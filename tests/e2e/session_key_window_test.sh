#!/usr/bin/env bash
# Ctrl+F12 in a real SDL window under Xvfb, in the middle of a session: asked
# for on the main menu, the recording starts when the main menu comes again
# (after a visit to the display menu); view 0 then runs, F12 takes a
# screenshot and Ctrl+F12 stops the recording, which names its script. The
# script in screenshots/ starts from the state of the link, and replayed
# headless it takes the same screenshot, pixel for pixel.
#   session_key_window_test.sh PENDULUM DATA_FOLDER
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/window_checks.sh"
need_tools xvfb-run xdotool compare
enter_work_folder

cat > inner.sh <<'INNER'
open_window "$program" "$data"
xdotool windowfocus --sync "$wid" || true
sleep 0.5
xdotool key space
sleep 0.5
xdotool key ctrl+F12
sleep 0.3
xdotool key --delay 150 Down Down Down Down Return
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool key --delay 150 Down Down Down Down Return
sleep 0.3
xdotool key Return
sleep 1
xdotool key F12
sleep 0.3
xdotool key ctrl+F12
sleep 0.3
xdotool key --delay 200 Escape Escape Escape y
record_exit_code "$pid"
INNER
run_in_xvfb 640x350x24

script=$(ls drive_c/screenshots/screen-*.txt 2>/dev/null | head -n 1)
window_shot=$(ls drive_c/screenshots/screen-*.png 2>/dev/null | head -n 1)
check "the window ended with $(cat exit.code), not 0" '[ "$(cat exit.code)" = 0 ]'
check "Ctrl+F12 wrote no script into screenshots/" '[ -n "$script" ]'
check "the script does not start from the state of the main menu" \
    'grep -q "^state m1=1&.*&method=rk4$" "$script" && grep -q "^screenshot$" "$script"'
check "the recording took in what came before it started" \
    '[ "$(grep "^key" "$script" | grep -o Enter | wc -l)" = 2 ] && ! grep -q "^key.*Esc" "$script"'
check "the window says nowhere that the session was recorded" 'grep -q "recording the session into" window.err'
mkdir -p headless_c
code=0
(cd headless_c && "$program" --headless --script "../$script" --drive "Z=$data") >headless.out 2>&1 || code=$?
check "the headless replay ended with $code, not 124" '[ $code = 124 ]'
replay_shot=$(ls headless_c/screenshots/screen-*.png 2>/dev/null | head -n 1)
check "the replay's screenshot differs from the window's" \
    '[ -n "$replay_shot" ] && [ -n "$window_shot" ] && [ "$(compare -metric AE "$window_shot" "$replay_shot" null: 2>&1 || true)" = 0 ]'
if [ $status != 0 ]; then
    cat "$script" window.err headless.out
    exit 1
fi
echo "a session recorded with Ctrl+F12 replayed headless"
