#!/usr/bin/env bash
# Peak memory of the batch subcommands, measured by /usr/bin/time -v:
# poincare with --points 100000 against --points 1000 (the same orbits; on
# one thread nothing but the orbit being written is held, on more threads
# also the orbits in progress), and a 4096 x 4096 atlas, with all three of
# its outputs, against the size of its array (and rank 0 of two MPI
# processes when mpirun is there). Ends with exit code 1 when a ratio is
# above its goal.
#   peak_memory.sh PENDULUM
set -euo pipefail
pendulum=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0

# The peak resident set of the command in KB.
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
check() {  # name value goal
    if awk -v v="$2" -v g="$3" 'BEGIN { exit !(v > g) }'; then
        echo "  above the goal of $3: $1"
        failed=1
    fi
}

orbits=(--orbit 0,0 --orbit 30,1 --orbit -40,0.5 --orbit 10,-2)
for jobs in 1 4; do
    small=$(peak "$pendulum" poincare --energy 10 "${orbits[@]}" --points 1000 --jobs $jobs --quiet --csv map.csv)
    large=$(peak "$pendulum" poincare --energy 10 "${orbits[@]}" --points 100000 --jobs $jobs --quiet --csv map.csv)
    r=$(ratio "$large" "$small")
    echo "poincare, 4 orbits, --jobs $jobs: $small KB at --points 1000, $large KB at --points 100000: $r"
    # Four orbits of 100000 crossings held whole would be 15600 KB more.
    [ $jobs = 1 ] && check "poincare --jobs 1" "$r" 1.05
done

array=$((4096 * 4096 * 8 / 1024))
atlas=(atlas --size 4096x4096 --duration 0.01 --step 0.01 --quiet --npy a.npy --csv a.csv --png a.png)
base=$(peak "$pendulum" atlas --size 4x4 --duration 0.01 --step 0.01 --quiet --npy a.npy --csv a.csv --png a.png)
whole=$(peak "$pendulum" "${atlas[@]}")
r=$(ratio "$whole" "$array")
echo "atlas 4096x4096, npy, csv and png: $whole KB against the array's $array KB: $r" \
    "($(ratio $((whole - base)) "$array") above the $base KB of a 4x4 atlas)"
check "atlas" "$r" 1.1

if command -v mpirun > /dev/null; then
    # Each rank's peak on a line of its own, rank 0's the largest.
    ranks=$(ASAN_OPTIONS=detect_leaks=0 mpirun -np 2 --allow-run-as-root --oversubscribe \
        /usr/bin/time -f "%M" "$pendulum" "${atlas[@]}" 2>&1 >/dev/null | sort -n | tail -2 | tr '\n' ' ')
    read -r other first <<< "$ranks"
    echo "atlas 4096x4096 under mpirun -np 2: rank 0 $first KB, rank 1 $other KB (half the rows):" \
        "rank 0 holds $(ratio $((first - other)) $((array / 2))) times the other half"
fi
exit $failed
