#!/usr/bin/env bash
# The program in a real SDL window under Xvfb: real key events from xdotool
# take it from the title through the display menu into view 0; a screenshot
# of the X display must show the view (its light grey background and black
# plot frame); F12 saves a screenshot into screenshots/ of drive C (here not
# the start folder) and names it on the status line; Escape returns to the
# display menu, and Escape, Escape and y end the program with exit code 0.
#   app_window_test.sh PENDULUM DATA_FOLDER
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/window_checks.sh"
need_tools xvfb-run xdotool import convert
enter_work_folder

cat > inner.sh <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
program=$1
data=$2
source "$3"
open_display_menu "$program" "$data"
import -window root menu.png
xdotool key --delay 100 Return
sleep 1.5
import -window root view.png
xdotool key F12
sleep 0.5
import -window root saved.png
xdotool key --delay 200 Escape
sleep 0.5
import -window root back.png
xdotool key --delay 200 Escape Escape y
record_exit_code "$pid"
INNER
chmod +x inner.sh
xvfb-run -a -s "-screen 0 640x350x24" ./inner.sh "$program" "$data" "$here/window_checks.sh"

# The menus are blue text screens; the view is light grey with a black frame.
check "the display menu is not shown" 'above "$(share menu.png 0000AA)" 0.3'
check "the view's background is not light grey" 'above "$(share view.png AAAAAA)" 0.6'
check "no plot frame at its left edge" '[ "$(pixel view.png 10 200)" = 000000 ] && [ "$(pixel view.png 10 300)" = 000000 ]'
check "no light grey inside the plot" '[ "$(pixel view.png 60 250)" = AAAAAA ]'
check "F12 saved no screenshot into drive C" '[ -n "$(ls drive_c/screenshots/screen-*.png 2>/dev/null)" ] && [ ! -e screenshots ]'
check "the status line names no saved screenshot" 'above "$(share_in saved.png AA0000 400x8+2+340)" 0.05 && [ "$(share_in view.png AA0000 400x8+2+340)" = 0 ]'
check "Escape does not return to the text screen" 'above "$(share back.png 0000AA)" 0.3'
check "exit code $(cat exit.code) instead of 0" '[ "$(cat exit.code)" = 0 ]'
if [ $status != 0 ]; then
    cat window.out window.err
    exit 1
fi
echo "window test of view 0 passed"
