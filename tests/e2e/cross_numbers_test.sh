#!/usr/bin/env bash
# The same numbers on other processors: builds of same_numbers and pendulum
# made with a cross compiler, run under qemu-user, give the native build's
# output byte for byte (same_numbers' hashes and crossings, and the CSV and
# array files of the subcommands).
#
#   cross_numbers_test.sh NATIVE_BUILD CROSS_BUILD [CROSS_BUILD ...]
#
# A build folder holds src/pendulum and tools/same_numbers; a cross build
# also emulated/pendulum and emulated/same_numbers, which start them under
# qemu-user.
set -euo pipefail
native=$(realpath "$1")
builds=()
for build in "${@:2}"; do
    builds+=("$(realpath "$build")")
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

# Each run writes into its own folder; its standard output goes to out.txt.
# On one thread: the output does not depend on it, and Debian 12's
# qemu-i386 hangs in programs with a second thread.
runs=(
    "poincare --energy 10 --points 300 --orbit 0,0 --orbit 40,1.5 --orbit -30,-1 --orbit 20,-2.5 --jobs 1 --quiet --csv map.csv"
    "trajectory --duration 20 --method adaptive --every 10 --quiet --csv motion.csv"
    "lyapunov --duration 30 --every 100 --quiet --csv lyapunov.csv"
    "atlas --measure lyapunov --size 8x6 --duration 5 --jobs 1 --quiet --csv atlas.csv --npy atlas.npy"
    "atlas --measure flip --size 10x10 --duration 10 --jobs 1 --quiet --csv flip.csv"
)

# run FOLDER SAME_NUMBERS PENDULUM: every run of one build, into FOLDER.
run_all() {
    local folder=$1 same_numbers=$2 pendulum=$3 i=0 run
    mkdir -p "$folder"
    (cd "$folder" && "$same_numbers" > same_numbers.txt) || fail "$same_numbers"
    for run in "${runs[@]}"; do
        mkdir -p "$folder/$i"
        # shellcheck disable=SC2086 # the runs are words
        (cd "$folder/$i" && "$pendulum" $run > out.txt) || fail "$pendulum $run"
        i=$((i + 1))
    done
}

run_all native "$native/tools/same_numbers" "$native/src/pendulum"
# The map's CSV read back by same_numbers finds exactly its numbers.
"$native/tools/same_numbers" native/0/map.csv > /dev/null || fail "the native same_numbers does not read back the map"
for build in "${builds[@]}"; do
    name=$(basename "$build")
    run_all "$name" "$build/emulated/same_numbers" "$build/emulated/pendulum"
    "$build/emulated/same_numbers" native/0/map.csv > /dev/null ||
        fail "$name: same_numbers does not read back the native map"
    diff -r native "$name" > diff.txt || fail "$name differs from the native build: $(head -5 diff.txt | tr '\n' ' ')"
    echo "ok: $name gives the native build's bytes"
done
