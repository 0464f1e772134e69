#!/usr/bin/env bash
# Drives the platform test program in a real SDL window under Xvfb: real key
# events from xdotool, then a screenshot of the X display compared pixel for
# pixel with the headless backend's snapshot of the same session.
set -euo pipefail
fixture=$(realpath "$1")
for tool in xvfb-run xdotool xkbcomp import compare; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > inner.sh <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
fixture=$1
# The typed characters get keys of their own (keycodes the default map
# leaves empty) before the window opens. Otherwise xdotool binds each one to
# a spare key and unbinds it again, and a window that reads the keymap late
# (a loaded machine) sees the key bound to the next character, or to none.
xkbcomp -xkb "$DISPLAY" keymap.xkb 2>/dev/null
awk '/^xkb_symbols/ { symbols = 1 }
     symbols && /^};/ {
         print "    key <I120> { [ adiaeresis ] };"
         print "    key <I149> { [ odiaeresis ] };"
         print "    key <I154> { [ udiaeresis ] };"
         print "    key <I168> { [ ssharp ] };"
         print "    key <I178> { [ eacute ] };"
         symbols = 0
     }
     { print }' keymap.xkb > typing.xkb
xkbcomp typing.xkb "$DISPLAY" 2>/dev/null
"$fixture" --scale 1 >window.out 2>window.err &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name "Double Pendulum" | head -n 1)
xdotool windowfocus --sync "$wid" || true
xdotool key --delay 50 F1 Up a ctrl+c
xdotool type --delay 50 'äöüßé'
for _ in $(seq 100); do
    [ "$(wc -l <window.out)" -ge 9 ] && break
    sleep 0.1
done
sleep 1  # the next presentation of the screen
import -window root display.png
xdotool key Escape
timeout 20 tail --pid="$pid" -f /dev/null
wait "$pid"
INNER
chmod +x inner.sh
xvfb-run -a -s "-screen 0 640x350x24" ./inner.sh "$fixture"

# Typed text arrives in code page 437: ä ö ü ß é are 132 148 129 225 130.
expected=$'extended 59 shift 0\nextended 72 shift 0\nchar 97 shift 0\nchar 3 shift 4\nchar 132 shift 0\nchar 148 shift 0\nchar 129 shift 0\nchar 225 shift 0\nchar 130 shift 0\nchar 27 shift 0'
if [ "$(cat window.out)" != "$expected" ]; then
    echo "keys that arrived in the window:"; cat window.out; cat window.err
    exit 1
fi

printf 'key F1 Up a Ctrl+C\ntype äöüßé\nsnap headless\nkey Esc\n' > session.script
"$fixture" --headless --script session.script --snap-dir . >headless.out
[ "$(cat headless.out)" = "$expected" ] || { echo "headless keys differ"; cat headless.out; exit 1; }
grep -q "char 3 shift 4" headless.txt

differing=$(compare -metric AE display.png headless.png null: 2>&1 || true)
if [ "$differing" != "0" ]; then
    echo "the display differs from the headless snapshot in $differing pixels"
    exit 1
fi
echo "window test passed"
