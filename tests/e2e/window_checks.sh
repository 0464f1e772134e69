# Sourced by the tests of the program in a window: the tools they need, a
# work folder removed at the end, and checks of their screenshots.

# Stops the test unless every named command is there.
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
    done
}

# A fresh folder, the current one until the test ends, then removed.
enter_work_folder() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work"
}

# Starts the program at scale 1 with drive Z on the data folder and drive C
# on drive_c, and waits for its window: pid and wid are then its process
# and its window.
open_window() {
    local program=$1 data=$2
    mkdir -p drive_c
    "$program" --scale 1 --drive "Z=$data" --drive C=drive_c >window.out 2>window.err &
    pid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name "Double Pendulum" | head -n 1)
}

# open_window, then the keys from the title into the display menu.
open_display_menu() {
    open_window "$1" "$2"
    xdotool windowfocus --sync "$wid" || true
    sleep 0.5
    xdotool key --delay 100 space Down Down Down Down Return
    sleep 0.5
}

# Waits up to 20 s for the program's process to end and writes its exit
# code, or that it still runs (then ended), into exit.code.
record_exit_code() {
    local code=0
    if timeout 20 tail --pid="$1" -f /dev/null; then
        wait "$1" || code=$?
    else
        kill "$1"
        code="none (still running)"
    fi
    echo "$code" > exit.code
}

# The colour of a pixel as RRGGBB; the share of an image, or of a crop
# WxH+X+Y of it, that has the colour RRGGBB.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
share() { convert "$1" -fill black +opaque "#$2" -fill white -opaque "#$2" -format "%[fx:mean]" info:; }
share_in() { convert "$1" -crop "$3" +repage -fill black +opaque "#$2" -fill white -opaque "#$2" -format "%[fx:mean]" info:; }
# Whether two images agree in every pixel of the crop WxH+X+Y.
same_crop() {
    convert "$1" -crop "$3" +repage crop_a.png && convert "$2" -crop "$3" +repage crop_b.png &&
        [ "$(compare -metric AE crop_a.png crop_b.png null: 2>&1 || true)" = 0 ]
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# check MESSAGE CONDITION: says FAIL: MESSAGE when the condition does not
# hold, and the test then fails at its end (status).
status=0
check() {
    if ! eval "$2"; then
        echo "FAIL: $1"
        status=1
    fi
}
