#!/bin/sh
# Shows each of the program's eight masks headless (over the masks it is
# shown over in the program) and compares the text and cell snapshots with
# the golden files. PENDULUM_UPDATE_GOLDEN=1 writes the golden files instead.
#   mask_snapshots_test.sh MASK_FIXTURE DATA_FOLDER
set -eu
fixture=$1
data=$2
golden=$(dirname "$0")/golden/masks
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
while read -r name masks; do
    printf 'ticks 1\nsnap %s\nkey Esc\n' "$name" > "$work/$name.script"
    # shellcheck disable=SC2086
    if ! "$fixture" --headless --script "$work/$name.script" --snap-dir "$work" \
            --clock 2026-01-01T12:00:00 --drive "Z=$data" $masks > "$work/$name.out" 2>&1; then
        echo "FAIL: $name: the fixture failed"; cat "$work/$name.out"; status=1; continue
    fi
    for ext in txt cells; do
        if [ -n "${PENDULUM_UPDATE_GOLDEN+set}" ]; then
            mkdir -p "$golden"; cp "$work/$name.$ext" "$golden/$name.$ext"
        elif ! cmp -s "$work/$name.$ext" "$golden/$name.$ext"; then
            echo "FAIL: $name.$ext differs from the golden file"
            [ "$ext" = txt ] && diff "$golden/$name.$ext" "$work/$name.$ext" || true
            status=1
        fi
    done
done <<LIST
zetitel zetitel
zehauptmenu zehauptmenu
zeerklwahl zehauptmenu zeerklwahl
zedarstwahl zehauptmenu zedarstwahl
zeparameter zehauptmenu zeparameter
zeverfwahl zehauptmenu zeverfwahl
zepoincare zehauptmenu zedarstwahl zepoincare
zechaoswahl zehauptmenu zechaoswahl
LIST
exit $status
