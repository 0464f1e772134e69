#!/usr/bin/env bash
# The pointing mouse in a real SDL window under Xvfb, with xdotool's pointer
# and clicks: a click on the title goes on; the pointer moved onto "Display"
# and clicked opens the display menu, and a click on "Phase Space of Inner
# Pendulum" runs view 1. In a Poincaré map the pointer places the crosshair
# on its pixel, with the read-out of the same coordinates as a headless run
# that points at the same pixel, and a click picks there. Full screen
# (Alt+Enter) and a resized window keep the picture's aspect with black bars.
#   pointer_window_test.sh PENDULUM DATA_FOLDER
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/window_checks.sh"
need_tools xvfb-run xdotool openbox import convert compare
enter_work_folder

cat > inner.sh <<'INNER'
# A window manager, so that full screen and a resize take effect as on a desktop.
openbox >/dev/null 2>&1 &
sleep 1
open_window "$program" "$data"
xdotool windowmove --sync "$wid" 0 0 || true
xdotool windowfocus --sync "$wid" || true
sleep 0.5
xdotool mousemove --window "$wid" 300 200 click 1
sleep 0.5
cell 13 32
sleep 0.3
import -window "$wid" hover.png
xdotool click 1
sleep 0.5
import -window "$wid" display.png
cell 8 26
xdotool click 1
sleep 1.5
import -window "$wid" view1.png
xdotool key --delay 200 Escape
sleep 0.5
# The Poincaré map: its entry, Start in its settings, then i to pick.
cell 14 26
xdotool click 1
sleep 0.5
import -window "$wid" settings.png
xdotool key --delay 100 Down Down Down Down Down Down Return
sleep 1.5
xdotool key i
sleep 0.5
xdotool mousemove --window "$wid" 340 100
sleep 0.5
import -window "$wid" pointed.png
xdotool click 1
sleep 0.5
import -window "$wid" picked.png
xdotool key --delay 200 Escape y
sleep 0.5
xdotool key Escape
sleep 0.5
import -window "$wid" menu.png
# Full screen: the picture 1280 x 700 in the middle of 1280 x 1024.
xdotool key alt+Return
sleep 1.5
import -window "$wid" full.png
xdotool key alt+Return
sleep 1.5
xdotool windowsize --sync "$wid" 1000 1000 || true
sleep 1.5
import -window "$wid" tall.png
xdotool key --delay 200 Escape y
record_exit_code "$pid"
INNER
run_in_xvfb 1280x1024x24

# The same pick without a window: its read-out is what the window must show.
mkdir -p headless_c snaps
cat > pick.script <<'SCRIPT'
ticks 1
click left 300 200
ticks 1
click left 13,32
ticks 1
click left 14,26
ticks 1
key Down Down Down Down Down Down Enter
ticks 40
key i
ticks 1
point 340 100
ticks 1
snap pointed
click left
ticks 3
key Esc y
ticks 1
key Esc
ticks 1
key Esc y
SCRIPT
(cd headless_c && "$program" --headless --script ../pick.script --snap-dir ../snaps --drive "Z=$data" >/dev/null 2>&1) || true

check "the display menu did not open on the click" 'above "$(share_in display.png AAAAAA 336x14+152+84)" 0.05 || [ "$(pixel display.png 148 70)" != "$(pixel hover.png 148 70)" ]'
check "view 1 does not run after its click" 'above "$(share view1.png AAAAAA)" 0.6 && [ "$(pixel view1.png 10 200)" = 000000 ]'
check "the read-out of the pointed place is empty" 'above "$(share_in pointed.png FFFFFF 80x30+505+185)" 0.05'
check "the read-out of the pointed place differs from the headless run's" 'same_crop pointed.png snaps/pointed.png 80x30+505+185'
check "the crosshair is not on the pointed pixel" '[ "$(pixel pointed.png 340 50)" = FFFFFF ] && [ "$(pixel pointed.png 339 50)" != FFFFFF ] && [ "$(pixel pointed.png 50 100)" = FFFFFF ] && [ "$(pixel pointed.png 50 101)" != FFFFFF ]'
check "the crosshair stays after the click picked" '[ "$(pixel picked.png 340 50)" != FFFFFF ] || [ "$(pixel picked.png 50 100)" != FFFFFF ]'
# Full screen: bars of 162 rows above and below the 1280 x 700 picture.
check "full screen has no black bar above the picture" '[ "$(share_in full.png 000000 1280x160+0+0)" = 1 ]'
check "full screen has no black bar below the picture" '[ "$(share_in full.png 000000 1280x160+0+864)" = 1 ]'
check "full screen does not fill the width with the picture" 'above "$(share_in full.png 0000AA 1280x700+0+162)" 0.3'
# The tall window: 1000 x 546 at row 227 of the 1000 x 1000 window.
check "the tall window has no black bar above" '[ "$(share_in tall.png 000000 1000x220+0+0)" = 1 ]'
check "the tall window does not show the picture between its bars" 'above "$(share_in tall.png 0000AA 1000x540+0+230)" 0.3'
check "exit code $(cat exit.code) instead of 0" '[ "$(cat exit.code)" = 0 ]'
if [ $status != 0 ]; then
    cat window.out window.err
    mkdir -p /tmp/pointer_window_failed && cp ./*.png snaps/*.png /tmp/pointer_window_failed/ 2>/dev/null || true
    exit 1
fi
echo "window test of the pointer passed"
