#!/usr/bin/env bash
# Inputs without end or of absurd size take bounded time and memory: the
# headless script and the orbits file of the poincare subcommand are refused
# with a message and a non-zero exit, an atlas picture over a wide range of
# angles is drawn as quickly as over the usual one.
set -euo pipefail
pendulum=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

# 2 GB of memory at most: the address space in a plain build, the resident
# size in a sanitizer build (whose shadow memory needs a large address space).
if grep -q libasan <<< "$(ldd "$pendulum")"; then
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=2048
else
    ulimit -v 2097152
fi

# Runs the program with a time limit; prints the exit code.
status() {
    set +e
    timeout 60 "$pendulum" "$@" > out.txt 2> err.txt
    echo $?
    set -e
}

[ "$(status --headless --script /dev/zero)" = 2 ] || fail "/dev/zero as script: $(head -c 300 err.txt)"
grep -q "the script '/dev/zero' is larger than 1 MiB" err.txt || fail "message: $(head -c 300 err.txt)"

{ echo "ticks 1"; head -c 500000 /dev/zero | tr '\0' x; echo; } > long.script
[ "$(status --headless --script long.script)" = 2 ] || fail "long line: $(head -c 300 err.txt)"
[ "$(cat err.txt)" = "pendulum: long.script:2: the line is longer than 1000 characters" ] ||
    fail "message of a long line: $(head -c 300 err.txt)"

[ "$(status poincare --energy 10 --orbits-file /dev/zero --csv map.csv)" = 2 ] ||
    fail "/dev/zero as orbits file: $(head -c 300 err.txt)"
grep -q "/dev/zero:1: the line is longer than 1000 characters" err.txt || fail "message: $(head -c 300 err.txt)"
[ "$(wc -c < err.txt)" -lt 300 ] || fail "the message quotes the line"

awk 'BEGIN { for (i = 0; i <= 1000000; i++) print "0,0" }' > many.txt
[ "$(status poincare --energy 10 --orbits-file many.txt --csv map.csv)" = 2 ] || fail "too many lines: $(cat err.txt)"
grep -q "the orbits file 'many.txt' has more than 1000000 lines" err.txt || fail "message: $(cat err.txt)"
[ ! -e map.csv ] || fail "CSV written after a refused orbits file"
# Milliseconds the command takes.
millis() {
    local start
    start=$(date +%s%N)
    "$pendulum" "$@" --quiet > /dev/null 2> err.txt || fail "$*: $(cat err.txt)"
    echo $((($(date +%s%N) - start) / 1000000))
}
usual=$(millis atlas --size 8x8 --duration 1 --png usual.png)
wide=$(millis atlas --size 8x8 --duration 1 --phi0-range -1e10,1e10 --psi0-range -1e10,1e10 --png wide.png)
[ "$wide" -le $((5 * usual + 200)) ] || fail "the wide atlas picture took $wide ms, the usual one $usual ms"
echo "bounded inputs: ok (atlas picture: wide $wide ms, usual $usual ms)"
