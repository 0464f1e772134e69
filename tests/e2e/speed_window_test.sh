#!/usr/bin/env bash
# The speed key in a real SDL window under Xvfb: in view 0, h opens the
# hardcopy prompt on the status line as quickly after F11 has gone through
# real time and full speed back to the set speed as before it.
#   speed_window_test.sh PENDULUM DATA_FOLDER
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
xdotool key Return
sleep 1.5

# Milliseconds from h until the hardcopy prompt (red text) is on the status
# line, up to 30 s; E then leaves the prompt.
answer_ms() {
    local start now
    start=$(date +%s%N)
    xdotool key h
    while :; do
        now=$(date +%s%N)
        import -window "$wid" status.png
        if above "$(share_in status.png AA0000 640x10+0+340)" 0.02 || [ $(((now - start) / 1000000)) -gt 30000 ]; then
            break
        fi
    done
    echo $(((now - start) / 1000000))
    xdotool key e
    sleep 0.5
}
# F11, then waits until the title shows the speed.
speed_key() {
    xdotool key F11
    for _ in $(seq 100); do
        xdotool getwindowname "$wid" | grep -q "$1" && return
        sleep 0.05
    done
    echo "the title never showed $1" >&2
}

answer_ms > before.ms
speed_key "speed real"
speed_key "speed max"
sleep 3
speed_key "speed 1000"
answer_ms > after.ms
xdotool key --delay 200 Escape Escape Escape y
record_exit_code "$pid"
INNER
chmod +x inner.sh
xvfb-run -a -s "-screen 0 640x350x24" ./inner.sh "$program" "$data" "$here/window_checks.sh"

before=$(cat before.ms)
after=$(cat after.ms)
echo "h answered in $before ms at the set speed, $after ms after full speed"
check "h took $after ms after full speed, $before ms before" '[ "$after" -le $((5 * before + 300)) ]'
check "exit code $(cat exit.code) instead of 0" '[ "$(cat exit.code)" = 0 ]'
if [ $status != 0 ]; then
    cat window.out window.err
    exit 1
fi
echo "window test of the speed key passed"
