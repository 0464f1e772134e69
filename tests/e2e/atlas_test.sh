#!/usr/bin/env bash
# The atlas subcommand of the program binary: the same bytes on one thread
# and eight, on one lane and the widest, and from mpirun with three processes;
# numpy loads the array with the CSV's numbers; help, exit codes and the
# progress bar on a terminal.
#   atlas_test.sh PENDULUM MPI(ON|OFF)
set -euo pipefail
pendulum=$(realpath "$1")
mpi=${2:-OFF}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
python=/usr/bin/python3
[ -x $python ] || python=python3
# The same pixels: the text chunks say how each picture was made and differ.
same_picture() {
    $python -c 'import sys; from PIL import Image; a, b = (Image.open(p) for p in sys.argv[1:])
sys.exit(a.mode != b.mode or a.size != b.size or a.tobytes() != b.tobytes())' "$1" "$2"
}

atlas=(atlas --size 24x18 --duration 3)
"$pendulum" "${atlas[@]}" --jobs 1 --lanes 1 --csv one.csv --npy one.npy --png one.png --meta one.json 2> err.txt ||
    fail "atlas on one thread: $(cat err.txt)"
[ ! -s err.txt ] || fail "atlas wrote to standard error without a terminal: $(cat err.txt)"
"$pendulum" "${atlas[@]}" --jobs 8 --csv all.csv --npy all.npy --png all.png || fail "atlas on eight threads"
for kind in csv npy; do
    cmp -s one.$kind all.$kind || fail "$kind differs between one thread on one lane and eight on the widest"
done
same_picture one.png all.png || fail "png differs between one thread on one lane and eight on the widest"
file one.png | grep -q "PNG image data" || fail "picture: $(file one.png)"
grep -q '"measure": "flip"' one.json || fail "meta file: $(cat one.json)"
ls | grep -q '\.tmp$' && fail "temporary file left"

# numpy reads the array: HEIGHT rows of WIDTH cells with the CSV's values,
# the CSV read past its comment lines.
"$pendulum" "${atlas[@]}" --csv-comments --csv comments.csv || fail "atlas with comment lines"
$python - one.npy comments.csv <<'PY' || fail "numpy.load"
import sys
import numpy
import numpy.testing
array = numpy.load(sys.argv[1])
lines = open(sys.argv[2]).read().splitlines()
assert lines[0].startswith("# command: pendulum atlas"), lines[0]
rows = [line.split(",") for line in lines if not line.startswith("#")][1:]
values = numpy.array([float(r[2]) for r in rows]).reshape(18, 24)
assert array.dtype == numpy.float64 and array.shape == (18, 24), (array.dtype, array.shape)
numpy.testing.assert_array_equal(array, values)
assert numpy.isnan(array).any() and numpy.isinf(array).any() and numpy.isfinite(array).any()
PY

# Three processes share the rows; rank 0 writes the same files.
if [ "$mpi" = ON ]; then
    # OpenMPI keeps memory until exit that the leak checker of a sanitizer
    # build would report.
    ASAN_OPTIONS=detect_leaks=0 mpirun -np 3 --allow-run-as-root --oversubscribe \
        "$pendulum" "${atlas[@]}" --jobs 2 --csv mpi.csv --npy mpi.npy --png mpi.png > mpi.txt 2>&1 ||
        fail "mpirun: $(cat mpi.txt)"
    for kind in csv npy; do
        cmp -s one.$kind mpi.$kind || fail "$kind differs between mpirun -np 3 and one process"
    done
    same_picture one.png mpi.png || fail "png differs between mpirun -np 3 and one process"
    # The processes joined one world: only rank 0 reports a bad argument.
    set +e
    ASAN_OPTIONS=detect_leaks=0 mpirun -np 3 --allow-run-as-root --oversubscribe \
        "$pendulum" atlas --lanes 3 --csv x.csv > /dev/null 2> mpi-err.txt
    set -e
    [ "$(grep -c '^pendulum atlas: --lanes needs 1, 2, 4 or 8' mpi-err.txt)" = 1 ] ||
        fail "the processes of mpirun did not join: $(cat mpi-err.txt)"
    # Processes that disagree decide together before any work: a refusal on
    # ranks 1 and 2 alone, or other grids there, end all three at once with
    # one message and exit code 2, where they used to hang or gather rows of
    # different atlases.
    mpmd() {
        set +e
        ASAN_OPTIONS=detect_leaks=0 timeout 30 mpirun --allow-run-as-root --oversubscribe \
            -np 1 "$pendulum" atlas --size 8x8 --duration 1 --npy disagree.npy : \
            -np 2 "$pendulum" atlas "$@" --npy disagree.npy > /dev/null 2> mpi-err.txt
        code=$?
        set -e
    }
    for other in "--size 8x8 --duration 1 --lanes 3" "--size 8x8 --duration 2" "--size 8x9 --duration 1"; do
        mpmd $other
        [ $code = 2 ] || fail "mpirun with '$other' on ranks 1 and 2 gave exit code $code: $(cat mpi-err.txt)"
        [ "$(grep -c '^pendulum atlas: ' mpi-err.txt)" = 1 ] || fail "messages for '$other': $(cat mpi-err.txt)"
        [ ! -e disagree.npy ] || fail "written despite '$other'"
    done
    # An output rank 0 cannot make ends every rank before the work.
    set +e
    ASAN_OPTIONS=detect_leaks=0 timeout 30 mpirun -np 3 --allow-run-as-root --oversubscribe \
        "$pendulum" atlas --size 8x8 --duration 1 --npy /nonexistent/x.npy > /dev/null 2> mpi-err.txt
    code=$?
    set -e
    [ $code = 1 ] || fail "mpirun with an output that cannot be made gave exit code $code: $(cat mpi-err.txt)"
fi

"$pendulum" atlas --help > help.txt || fail "atlas --help"
grep -q "usage: pendulum atlas" help.txt || fail "atlas usage"
grep -q -- "--csv-comments" help.txt || fail "atlas help lists the record options"
set +e
"$pendulum" atlas --size 0x4 --csv x.csv 2> err.txt
code=$?
set -e
[ $code = 2 ] || fail "bad size gave exit code $code"
[ "$(cat err.txt)" = "pendulum atlas: --size needs WIDTHxHEIGHT, each from 1 to 65536, not '0x4'" ] ||
    fail "message: $(cat err.txt)"
[ ! -e x.csv ] || fail "CSV written after bad arguments"

# On a terminal the bar counts the cells and ends with the time taken.
if command -v script > /dev/null; then
    timeout 60 script -qec "'$pendulum' atlas --size 40x40 --duration 2 --npy tty.npy" /dev/null > tty.txt ||
        fail "atlas on a terminal"
    grep -q 'cells \[#*\] 100% 1600/1600 in [0-9]*:[0-9][0-9]' tty.txt || fail "progress bar: $(cat tty.txt)"
fi
echo "atlas ok"
