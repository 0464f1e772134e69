#!/usr/bin/env bash
# Whole sessions of the program, headless. Each script in sessions/ runs in a
# fresh folder that is drive C:, with the program's data files on Z:; lines
# of the script that the headless backend reads as comments say what to
# check:
#   # exit N          the exit code the session must end with (default 0)
#   # setup CMD       a shell command run in the C: folder before the session
#   # options ARGS    further command-line options of the program
#   # stderr TEXT     standard error must contain TEXT
#   # check CMD       a shell command run in the C: folder afterwards must succeed;
#                     it can read the graphics snapshots with
#                       snap_text NAME X Y CELLS COLOUR     the text drawn from (X, Y)
#                       snap_count NAME X1 Y1 X2 Y2 COLOUR  pixels of the colour
#                     and dos_file_exists C:\NAME, true when that file is in the
#                     C: folder (names matched without regard to case)
#   # same A B...     the text snapshots B... equal snapshot A
#   # graphics A      snapshot A was taken in graphics mode (no text snapshot)
# Every snapshot with a golden file in golden/app/SESSION/ must match it, as
# text and as cells. PENDULUM_UPDATE_GOLDEN=1 writes the golden files instead.
#   app_sessions_test.sh PENDULUM DATA_FOLDER SNAPSHOT_TOOL [SESSION...]
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
snapshot_tool=$(realpath "$3")
shift 3
snap_text() { "$snapshot_tool" text "$snaps/$1.png" "${@:2}"; }
snap_count() { "$snapshot_tool" count "$snaps/$1.png" "${@:2}"; }
dos_file_exists() {
    local path=${1#[Cc]:\\}
    [ -n "$path" ] && [ -n "$(find . -ipath "./${path//\\//}" -type f)" ]
}
export snapshot_tool
# The checks can run the program itself (the atlas subcommand).
export pendulum=$program
export -f snap_text snap_count dos_file_exists
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $session: $*"
    status=1
}

run_session() {
    local script=$1 session
    session=$(basename "$script" .script)
    local drive="$work/$session/c" golden="$here/golden/app/$session"
    export snaps="$work/$session/snaps"
    mkdir -p "$drive" "$snaps"
    local expected_exit=0 line options=()
    while IFS= read -r line; do
        case $line in
            "# exit "*) expected_exit=${line#\# exit } ;;
            "# options "*) read -r -a options <<<"${line#\# options }" ;;
            "# setup "*) (cd "$drive" && bash -c "${line#\# setup }") ;;
        esac
    done <"$script"

    local code=0
    (cd "$drive" && "$program" --headless --script "$script" --snap-dir "$snaps" \
        --clock 2026-01-01T12:00:00 --drive "Z=$data" "${options[@]}" >"$snaps/stdout" 2>"$snaps/stderr") || code=$?
    [ "$code" = "$expected_exit" ] || { fail "exit code $code, expected $expected_exit"; cat "$snaps/stderr"; }

    local args first name
    while IFS= read -r line; do
        case $line in
            "# stderr "*) grep -qF -- "${line#\# stderr }" "$snaps/stderr" || fail "no '${line#\# stderr }' on stderr" ;;
            "# check "*) (cd "$drive" && bash -c "${line#\# check }") || fail "check failed: ${line#\# check }" ;;
            "# same "*)
                read -r -a args <<<"${line#\# same }"
                first=${args[0]}
                for name in "${args[@]:1}"; do
                    cmp -s "$snaps/$first.txt" "$snaps/$name.txt" || {
                        fail "$name differs from $first"; diff "$snaps/$first.txt" "$snaps/$name.txt" || true; }
                done ;;
            "# graphics "*)
                name=${line#\# graphics }
                { [ -f "$snaps/$name.png" ] && [ ! -f "$snaps/$name.txt" ]; } || fail "$name is not a graphics screen" ;;
        esac
    done <"$script"

    if [ -n "${PENDULUM_UPDATE_GOLDEN+set}" ]; then
        rm -rf "$golden"
        mkdir -p "$golden"
        for name in "$snaps"/*.txt; do
            if [ -e "$name" ]; then cp "$name" "${name%.txt}.cells" "$golden/"; fi
        done
        return
    fi
    for name in "$golden"/*.txt "$golden"/*.cells; do
        [ -e "$name" ] || continue
        if ! cmp -s "$name" "$snaps/$(basename "$name")"; then
            fail "$(basename "$name") differs from the golden file"
            case $name in *.txt) diff "$name" "$snaps/$(basename "$name")" || true ;; esac
        fi
    done
}

status=0
if [ $# -eq 0 ]; then
    set -- "$here"/sessions/*.script
fi
for script in "$@"; do
    run_session "$(realpath "$script")"
done
[ $status = 0 ] && echo "all sessions passed"
exit $status
