#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan, and runs
# each for the given time, as many at once as there are cores (one process
# each), so the whole run takes SECONDS times ceil(targets / cores).
#
#   tests/fuzz/run_fuzzers.sh SECONDS [TARGET ...]
#
# The build folder is build/fuzz (or $PENDULUM_FUZZ_BUILD). Each target's
# corpus grows in BUILD/corpus/TARGET from the seeds in tests/fuzz/seeds and,
# for the mask files and the viewer, the program's own data files; inputs
# that fail are kept in BUILD/findings/TARGET. The exit code is 1 when any
# target failed.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/../.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
    echo "usage: tests/fuzz/run_fuzzers.sh SECONDS [TARGET ...]" >&2
    exit 2
fi
seconds=$1
shift
build=${PENDULUM_FUZZ_BUILD:-build/fuzz}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/*_fuzz.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

export CXX=${CXX:-clang++-14}
if ! command -v "$CXX" >/dev/null; then
    echo "run_fuzzers.sh: $CXX not found; install clang-14 and libclang-rt-14-dev" >&2
    exit 2
fi
cmake -S . -B "$build" -DPENDULUM_FUZZ=ON -DPENDULUM_SANITIZE=ON -DPENDULUM_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# Longest input of each target: a whole mask file pair, a viewer file just
# over the viewer's limit, map pictures of mostly uniform rows, short texts
# otherwise.
max_len() {
    case $1 in
        mask_files_fuzz) echo 65536 ;;
        text_viewer_fuzz) echo 64100 ;;
        map_files_fuzz | screen_region_fuzz) echo 16384 ;;
        *) echo 4096 ;;
    esac
}

# The program's own files as further seeds.
extra_seeds() {
    local corpus=$1
    case $(basename "$corpus") in
        mask_files_fuzz)
            { cat "$build/data/ZELTA.poy"; printf '\0'; cat "$build/data/ZELTA.msk"; } >"$corpus/program_masks" ;;
        text_viewer_fuzz)
            # Lines 1 to 600 in a window of 25 rows, End and PgUp.
            { printf '\x01\x00\x58\x02\x01\x01\x50\x19\x70\x02\x04\x03'; cat "$build/data/ZELTA.INF"; } \
                >"$corpus/information_text" ;;
    esac
}

# One target in the background; its pid goes into pids[index].
declare -A pids=()
start_target() {
    local index=$1 target=${targets[$1]}
    local corpus=$build/corpus/$target findings=$build/findings/$target
    mkdir -p "$corpus" "$findings"
    cp -n tests/fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
    extra_seeds "$corpus"
    "$build/tests/fuzz/$target" "$corpus" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
        -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
        >"$build/$target.log" 2>&1 &
    pids[$index]=$!
}

# Waits for the target and reports it; false when it failed.
finish_target() {
    local index=$1 target=${targets[$1]}
    if wait "${pids[$index]}"; then
        echo "$target: no finding ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$') runs)"
    else
        echo "$target: FAILED, see $build/$target.log and $build/findings/$target/"
        return 1
    fi
}

slots=$(nproc)
status=0
next_to_finish=0
for i in "${!targets[@]}"; do
    if [ "$i" -ge "$slots" ]; then
        finish_target "$next_to_finish" || status=1
        next_to_finish=$((next_to_finish + 1))
    fi
    start_target "$i"
done
while [ "$next_to_finish" -lt ${#targets[@]} ]; do
    finish_target "$next_to_finish" || status=1
    next_to_finish=$((next_to_finish + 1))
done
exit $status
