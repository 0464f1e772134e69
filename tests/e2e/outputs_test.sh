#!/usr/bin/env bash
# What a researcher relies on at the command line: outputs checked before
# the work (a planted link refused), standard output holding the data alone,
# every file saying what made it, threads within the CPU limit, one option
# reader, and mpirun running a single-process subcommand once.
#   outputs_test.sh PENDULUM MPI(ON|OFF)
set -euo pipefail
pendulum=$(realpath "$1")
mpi=${2:-OFF}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
python=/usr/bin/python3
[ -x $python ] || python=python3
now() { date +%s%N; }
# Runs the command; its exit code into code, standard error into err.txt.
run() { set +e; "$@" 2> err.txt; code=$?; set -e; }

# An output that cannot be written ends the run at once, whatever the work:
# in well under a tenth of the time of the same run that can write. The work
# doubles until the good run takes a second, whatever the build; the failing
# run counts its fastest of three, since a busy machine delays a start now and
# then.
for command in "atlas --jobs 1 --size N" "poincare --jobs 1 --energy 10 --orbit 0,0 --points N"; do
    kind=$([ "${command%% *}" = atlas ] && echo npy || echo csv)
    amount=$([ $kind = npy ] && echo 16 || echo 500)
    while :; do
        words=${command/N/$([ $kind = npy ] && echo ${amount}x$amount || echo $amount)}
        start=$(now)
        $pendulum $words --quiet --$kind good.$kind || fail "$words"
        good=$(($(now) - start))
        [ $good -lt 1000000000 ] && [ $amount -lt 200000 ] || break
        amount=$((amount * 2))
    done
    bad=
    for attempt in 1 2 3; do
        start=$(now)
        run $pendulum $words --quiet --$kind /nonexistent/x.$kind
        took=$(($(now) - start))
        [ -z "$bad" ] || [ $took -lt $bad ] && bad=$took
        [ $code = 1 ] || fail "$words to a missing folder gave exit code $code"
        grep -qx "pendulum ${command%% *}: cannot write '/nonexistent/x.$kind': No such file or directory" err.txt ||
            fail "message: $(cat err.txt)"
    done
    [ $((bad * 10)) -lt $good ] || fail "$words: the failure took $bad ns against $good ns for the work"
done

# Two outputs naming one file, through a link too, or both standard output.
ln -s good.npy alias.npy
for outputs in "--csv good.npy --npy alias.npy" "--csv - --npy -"; do
    run $pendulum atlas --size 4x4 $outputs
    [ $code = 2 ] || fail "$outputs gave exit code $code"
done

# A link another user planted in a shared sticky folder is not followed,
# even by root: exit code 1 with the reason, its target untouched.
if [ "$(id -u)" = 0 ]; then
    mkdir shared
    chmod 1777 shared
    echo precious > victim
    ln -s "$work/victim" shared/out.csv
    chown -h 12345 shared/out.csv
    run $pendulum trajectory --method rk4 --duration 0.3 --csv shared/out.csv
    [ $code = 1 ] && grep -q "cannot write 'shared/out.csv': 'shared/out.csv' is a link of another user" err.txt ||
        fail "planted link: $code $(cat err.txt)"
    [ "$(cat victim)" = precious ] || fail "the planted link's target was written"
fi

# With the rows on standard output the summary goes to standard error, and
# pandas reads numbers.
$pendulum lyapunov --duration 3 --every 50 --csv - --quiet > rows.csv 2> summary.txt || fail "lyapunov --csv -"
grep -q "^t = 3.000 s: slope" summary.txt || fail "summary: $(cat summary.txt)"
$python - rows.csv <<'PY' || fail "pandas"
import sys
import pandas
frame = pandas.read_csv(sys.argv[1], float_precision="round_trip")
assert list(frame.columns) == ["step", "t", "separation", "slope", "benettin", "uncertainty"], frame.columns
assert all(pandas.api.types.is_numeric_dtype(frame[c]) for c in frame.columns), frame.dtypes
assert len(frame) == 21, len(frame)
PY

# The version, for the program and every subcommand; the run record as
# UTF-8 JSON whatever the file names; a name JSON cannot hold is refused.
pattern='^pendulum [0-9]+\.[0-9]+\.[0-9]+ \(revision ([0-9a-f]{12}(-modified)?|unknown)\)$'
for command in "" atlas poincare trajectory lyapunov; do
    $pendulum $command --version > version.txt || fail "$command --version"
    grep -Eq "$pattern" version.txt || fail "$command --version: $(cat version.txt)"
done
name=$(printf 'caf\xc3\xa9 \xe2\x88\x86.csv')
taskset -c 0 $pendulum trajectory --method rk4 --duration 0.3 --csv "$name" --meta meta.json --quiet ||
    fail "trajectory to a UTF-8 name"
$python - meta.json "$name" "$(cat version.txt)" <<'PY' || fail "the run record: $(cat meta.json)"
import json, sys
record = json.load(open(sys.argv[1], encoding="utf-8"))
assert record["command"][-4] == sys.argv[2], record["command"]
assert sys.argv[3].endswith("(revision %s)" % record["revision"]), record["revision"]
assert record["compiler"] and (record["lanes"], record["threads"], record["ranks"]) == (1, 1, 1), record
PY
run $pendulum trajectory --method rk4 --duration 0.3 --csv "$(printf 'x\xe9.csv')" --meta bad.json
[ $code = 2 ] && [ ! -e bad.json ] || fail "a name not in UTF-8 gave exit code $code: $(cat err.txt)"

# Threads within the CPUs the process may use; the picture says what made it.
if [ "$(nproc --all)" -ge 2 ]; then
    taskset -c 0-1 $pendulum atlas --size 8x8 --duration 1 --png atlas.png --meta atlas.json --quiet ||
        fail "atlas under taskset"
    $python - atlas.json atlas.png <<'PY' || fail "threads or picture texts"
import json, sys
from PIL import Image
record = json.load(open(sys.argv[1]))
assert record["threads"] == 2, record["threads"]
text = Image.open(sys.argv[2]).text
assert text["Software"].startswith("pendulum ") and "(revision " in text["Software"], text
assert text["Comment"].startswith("command: pendulum atlas --size 8x8 --duration 1 --png"), text["Comment"]
assert "\nthreads: 2\n" in text["Comment"] and "\nduration: 1\n" in text["Comment"], text["Comment"]
PY
fi

# One reader: --name=value for the program's own options, and no window for
# a mistyped subcommand.
run $pendulum --scale=9
[ $code = 2 ] && grep -qx "pendulum: --scale needs a whole number from 1 to 8, not '9'" err.txt ||
    fail "--scale=9: $code $(cat err.txt)"
$pendulum --scale=3 --speed=max --version > /dev/null || fail "--scale=3"
run $pendulum atlass --size 4x4
[ $code = 2 ] && grep -qx "pendulum: unknown subcommand 'atlass'; did you mean 'atlas'? (see pendulum --help)" err.txt ||
    fail "atlass: $code $(cat err.txt)"

# Under mpirun a subcommand other than atlas runs on rank 0 alone.
if [ "$mpi" = ON ]; then
    ASAN_OPTIONS=detect_leaks=0 timeout 60 mpirun -np 2 --allow-run-as-root --oversubscribe \
        strace -f -ff -qq -e trace=rename -o renames \
        "$pendulum" trajectory --method rk4 --duration 0.3 --csv mpi.csv --quiet 2> mpi-err.txt ||
        fail "mpirun trajectory: $(cat mpi-err.txt)"
    # Each process's calls in a file of its own.
    renames=$(cat renames.* | grep -c 'mpi\.csv"' || true)
    [ "$renames" = 1 ] || fail "mpi.csv written $renames times"
    grep -q "^pendulum trajectory: rank 1 ends here" mpi-err.txt || fail "note of rank 1: $(cat mpi-err.txt)"
fi
echo "outputs ok"
