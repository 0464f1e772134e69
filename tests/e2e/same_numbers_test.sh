#!/usr/bin/env bash
# The same numbers in every build and on every machine: tools/same_numbers
# (the state after 100 000 steps of each integrator, and every crossing of
# a Poincaré map, exactly) gives the pinned output, natively, with the C
# library on the code path of a processor without FMA or AVX, and in every
# other build named after the program (the WebAssembly one under node, one
# with -march=native); every build reads back the CSV that `pendulum
# poincare` writes for the same map and finds exactly its own numbers; and
# that CSV is the same byte for byte under the C library's other code path.
#
#   same_numbers_test.sh PENDULUM SAME_NUMBERS [OTHER_SAME_NUMBERS ...]
#
# An OTHER_SAME_NUMBERS ending in .js runs under node. PENDULUM_UPDATE_GOLDEN=1
# writes the pinned checksum instead.
set -euo pipefail
golden=$(dirname "$(realpath "$0")")/golden/same_numbers.sha256
pendulum=$(realpath "$1")
builds=()
for build in "${@:2}"; do
    builds+=("$(realpath "$build")")
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

# What an x86-64 without FMA or AVX gets from the C library.
without_fma=glibc.cpu.hwcaps=-AVX2,-FMA,-AVX

map=(--energy 10 --points 300 --orbit 0,0 --orbit 40,1.5 --orbit -30,-1 --orbit 20,-2.5 --quiet)
"$pendulum" poincare "${map[@]}" --csv map.csv || fail "pendulum poincare"
GLIBC_TUNABLES=$without_fma "$pendulum" poincare "${map[@]}" --csv map_without_fma.csv || fail "pendulum poincare without FMA"
cmp -s map.csv map_without_fma.csv || fail "the CSV differs without FMA"

run() {
    case $1 in
        *.js) node "$1" map.csv ;;
        *) "$1" map.csv ;;
    esac
}

run "${builds[0]}" > native.txt || fail "${builds[0]} does not reproduce the CSV"
if [ -n "${PENDULUM_UPDATE_GOLDEN+set}" ]; then
    sha256sum < native.txt | cut -d' ' -f1 > "$golden"
fi
[ "$(sha256sum < native.txt | cut -d' ' -f1)" = "$(cat "$golden")" ] ||
    fail "same_numbers does not give the pinned numbers: $(head -4 native.txt | tr '\n' ' ')"
GLIBC_TUNABLES=$without_fma run "${builds[0]}" > without_fma.txt || fail "without FMA it does not reproduce the CSV"
cmp -s native.txt without_fma.txt || fail "same_numbers differs without FMA"
for build in "${builds[@]:1}"; do
    run "$build" > other.txt || fail "$build does not reproduce the CSV"
    cmp -s native.txt other.txt || fail "$build differs: $(diff native.txt other.txt | head -3 | tr '\n' ' ')"
    echo "ok: $build gives the same numbers"
done
echo "ok: the same numbers natively and without FMA"
