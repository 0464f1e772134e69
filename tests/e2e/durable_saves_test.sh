#!/usr/bin/env bash
# Saves reach the disk before they replace a file: a subcommand's output
# and a parameter file saved in the program each sync the new file before
# the rename and its folder after it (seen with strace).
#   durable_saves_test.sh PENDULUM DATA_FOLDER
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
command -v strace >/dev/null || { echo "missing strace"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; cat trace.txt; exit 1; }

# The calls in order: an fsync, the rename onto the file, an fsync.
check_trace() {
    local target=$1
    awk -v target="$target" '
        /fsync\(/ { if (renamed) synced_after = 1; else synced_before = 1 }
        /rename/ && index($0, "\"" target "\"") && synced_before { renamed = 1 }
        END { exit !(synced_before && renamed && synced_after) }' trace.txt ||
        fail "$target: no fsync before and after its rename"
}

strace -f -o trace.txt -e trace=fsync,rename,renameat,renameat2 \
    "$program" trajectory --method rk4 --duration 0.3 --csv motion.csv --quiet || fail "trajectory"
check_trace motion.csv

mkdir c
printf 'ticks 1\nkey Space\nticks 1\nkey Down Down Down Enter\nticks 1\nkey Tab\ntype test\nkey Enter\nticks 1\n' \
    > save.script
(cd c && strace -f -o ../trace.txt -e trace=fsync,rename,renameat,renameat2 \
    "$program" --headless --script ../save.script --drive "Z=$data" >/dev/null 2>&1) || true
[ -f c/TEST.par ] || fail "no parameter file saved"
check_trace "$work/c/TEST.par"
echo "durable saves test passed"
