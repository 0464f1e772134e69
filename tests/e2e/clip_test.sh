#!/usr/bin/env bash
# GIF clips made headless with record start / record stop: 3 seconds of
# view 0 and of "Pendulum in Motion", whose frames must equal the snapshots
# of the same session at the same ticks, with delays summing to 3 s; and a
# 60-second clip of view 0, whose size is shown against the same frames
# stored whole, each a GIF of its own (only the changed rectangle is stored,
# so it must be far smaller).
#   clip_test.sh PENDULUM DATA_FOLDER
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0

# The keys from the title to a view; then the clip or the snapshots.
to_view_0='ticks 1
key Space
ticks 1
key Down Down Down Down Enter
ticks 1
key Enter
ticks 1'
to_motion='ticks 1
key Space
ticks 1
key Down Down Down Down Enter
ticks 1
key Down Down Down Down Down Down Down Down Enter
ticks 1
expect Pendulum in Motion
key Enter
ticks 1'
leave='key Esc
ticks 1
key Esc
ticks 1
key Esc y'

run() {
    mkdir -p "c_$1"
    (cd "c_$1" && "$program" --headless --script "../$1.script" --snap-dir "../snaps_$1" \
        --clock 2026-01-01T12:00:00 --drive "Z=$data") || { echo "FAIL: $1 ended with $?"; status=1; }
}

# clip NAME START_KEYS MILLISECONDS: the clip, and the same session snapped
# every 40 ticks (25 frames a second).
clip() {
    local name=$1 keys=$2 ms=$3
    printf '%s\nrecord start %s\nticks %d\nrecord stop\n%s\n' "$keys" "$name" "$ms" "$leave" > "$name.script"
    {
        echo "$keys"
        for ((t = 0; t < ms; t += 40)); do printf 'snap %s%d\nticks 40\n' "$name" "$t"; done
        echo "$leave"
    } > "${name}_snaps.script"
    run "$name"
    run "${name}_snaps"
    /usr/bin/python3 "$here/clip_frames.py" "snaps_$name/$name.gif" "snaps_${name}_snaps" "$name" "$ms" || status=1
}
clip view0 "$to_view_0" 3000
clip motion "$to_motion" 3000

# A minute of view 0 against its frames stored whole.
printf '%s\nrecord start minute\nticks 60000\nrecord stop\n%s\n' "$to_view_0" "$leave" > minute.script
run minute
/usr/bin/python3 - snaps_minute/minute.gif <<'PY' || status=1
import io, os, sys
from PIL import Image, ImageSequence
clip = sys.argv[1]
size = os.path.getsize(clip)
whole = 0
frames = 0
with Image.open(clip) as gif:
    for frame in ImageSequence.Iterator(gif):
        out = io.BytesIO()
        frame.convert("RGB").quantize(colors=16).save(out, "GIF")
        whole += out.tell()
        frames += 1
print(f"60 s of view 0: {frames} frames, {size} bytes as a clip, {whole} bytes as whole frames "
      f"({whole / size:.1f} times as large)")
if size * 5 > whole:
    print("FAIL: the clip is not much smaller than its frames stored whole")
    sys.exit(1)
PY
[ $status = 0 ] && echo "clip test passed"
exit $status
