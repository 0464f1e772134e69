#!/usr/bin/env bash
# Makes the README's first-lesson screenshots with the program's own
# screenshot key, headless: docs/lesson/display_menu.png, view0.png and
# pendulum_in_motion.png.
#   make_screenshots.sh PENDULUM DATA_FOLDER OUTPUT_FOLDER
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
mkdir -p "$3"
out=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$program" --headless --script "$here/first_lesson.script" --snap-dir "$work" \
    --clock 2026-01-01T12:00:00 --drive "Z=$data" > /dev/null)
shots=("$work"/screenshots/*.png)
[ ${#shots[@]} = 3 ] || { echo "make_screenshots: ${#shots[@]} screenshots, not 3" >&2; exit 1; }
names=(display_menu view0 pendulum_in_motion)
for i in 0 1 2; do
    cp "${shots[$i]}" "$out/${names[$i]}.png"
done
