#!/usr/bin/env bash
# The subcommands of the program binary: files written, output independent
# of the number of threads, help, exit codes of bad arguments, and the
# program's own options still reaching the emulated PC.
set -euo pipefail
pendulum=$(realpath "$1")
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

printf '0,0\n30,1\n-40,0.5\n10,-2\n5,3\n-10,-3\n50,0\n-55,0.2\n20,2\n0,-4\n15,1.5\n-25,-1\n' > orbits.txt
for jobs in 1 8; do
    "$pendulum" poincare --energy 10 --orbits-file orbits.txt --points 30 --boundary --jobs $jobs \
        --csv map$jobs.csv --png map$jobs.png 2> err$jobs.txt || fail "poincare --jobs $jobs: $(cat err$jobs.txt)"
    [ ! -s err$jobs.txt ] || fail "poincare wrote to standard error without a terminal: $(cat err$jobs.txt)"
done
cmp -s map1.csv map8.csv || fail "CSV differs between 1 and 8 threads"
same_picture map1.png map8.png || fail "PNG differs between 1 and 8 threads"
[ "$(wc -l < map1.csv)" = 361 ] || fail "rows of the CSV"
file map1.png | grep -q "640 x 350, 8-bit colormap" || fail "map picture"
ls | grep -q '\.tmp$' && fail "temporary file left"

"$pendulum" trajectory --method leapfrog --duration 3 --every 10 --csv traj.csv || fail "trajectory"
[ "$(wc -l < traj.csv)" = 102 ] || fail "rows of the trajectory"
head -1 traj.csv | grep -q '^step,t,phi_deg,psi_deg,phidot,psidot,ekin1,ekin2,epot1,epot2,etotal$' || fail "header"

"$pendulum" lyapunov --duration 3 --every 100 --csv lyap.csv > lyap.txt || fail "lyapunov"
[ "$(wc -l < lyap.csv)" = 12 ] || fail "rows of the lyapunov CSV"
head -1 lyap.csv | grep -q '^step,t,separation,slope,benettin,uncertainty$' || fail "lyapunov header"
grep -q '^t = 3.000 s: slope .* 1/s, Benettin .* ± .* 1/s' lyap.txt || fail "lyapunov summary: $(cat lyap.txt)"

for command in poincare trajectory lyapunov; do
    "$pendulum" $command --help > help.txt || fail "$command --help"
    grep -q "usage: pendulum $command" help.txt || fail "$command usage"
    set +e
    "$pendulum" $command --no-such-option 2> err.txt
    code=$?
    set -e
    [ $code = 2 ] || fail "$command: unknown option gave exit code $code"
    [ "$(cat err.txt)" = "pendulum $command: unknown option '--no-such-option' (see pendulum $command --help)" ] ||
        fail "$command: message $(cat err.txt)"
done

set +e
"$pendulum" poincare --energy 10 --orbit 100,3 --csv x.csv 2> err.txt
code=$?
set -e
[ $code = 2 ] || fail "orbit outside the allowed region gave exit code $code"
grep -q "outside the region" err.txt || fail "message of an orbit outside the region"
[ ! -e x.csv ] || fail "CSV written after bad arguments"

# On a terminal a progress bar is drawn and finished; --quiet has none.
if command -v script > /dev/null; then
    timeout 60 script -qec "'$pendulum' poincare --energy 10 --orbit 0,0 --points 2000 --csv tty.csv" /dev/null \
        > tty.txt || fail "poincare on a terminal"
    grep -q 'crossings \[#*\] 100%' tty.txt || fail "progress bar: $(cat tty.txt)"
    timeout 60 script -qec "'$pendulum' trajectory --method rk4 --duration 30 --csv tty.csv --quiet" /dev/null \
        > quiet.txt || fail "trajectory --quiet on a terminal"
    [ ! -s quiet.txt ] || fail "--quiet drew: $(cat quiet.txt)"
fi

# Outputs replace only files: a FIFO is written through (its reader gets the
# rows), "-" is standard output, a link keeps pointing at what it pointed at.
"$pendulum" trajectory --method rk4 --duration 0.3 --csv plain.csv --quiet || fail "trajectory to a file"
mkfifo fifo
cat fifo > from_fifo.csv &
reader=$!
"$pendulum" trajectory --method rk4 --duration 0.3 --csv fifo --quiet || fail "trajectory to a FIFO"
wait $reader
[ -p fifo ] || fail "the FIFO was replaced"
cmp -s plain.csv from_fifo.csv || fail "the FIFO's reader got other rows"
"$pendulum" trajectory --method rk4 --duration 0.3 --csv - --quiet > from_dash.csv || fail "trajectory to -"
cmp -s plain.csv from_dash.csv || fail "--csv - differs"
ln -s plain.csv link.csv
"$pendulum" trajectory --method euler --duration 0.3 --csv link.csv --quiet || fail "trajectory to a link"
[ -L link.csv ] && head -2 plain.csv | tail -1 | grep -q '^0,' || fail "the link was replaced"
ls -A | grep -q '^\.~pendulum-' && fail "temporary file left"

# SIGINT, SIGTERM and SIGHUP remove the temporary file and end the progress
# bar's line. The run is on a terminal of its own, whose output is read to the end.
if command -v python3 > /dev/null; then
    for signal in INT TERM HUP; do
        PENDULUM="$pendulum" SIGNAL=$signal timeout 60 python3 - > signal.txt <<'PYTHON' || fail "SIG$signal run"
import os, pty, signal, sys, time
pid, fd = pty.fork()
if pid == 0:
    os.execv(os.environ["PENDULUM"], ["pendulum", "trajectory", "--method", "rk4", "--duration", "1e6",
                                      "--max-steps", "1000000000", "--csv", "signal.csv"])
output = b""
while b"steps [" not in output or not any(n.startswith(".~pendulum-") for n in os.listdir(".")):
    output += os.read(fd, 4096)
os.kill(pid, getattr(signal, "SIG" + os.environ["SIGNAL"]))
while True:
    try:
        data = os.read(fd, 4096)
    except OSError:
        break
    if not data:
        break
    output += data
_, status = os.waitpid(pid, 0)
sys.stdout.write("signal %d, ends with newline: %s\n" % (os.WTERMSIG(status) if os.WIFSIGNALED(status) else 0,
                                                         output.endswith(b"\n")))
PYTHON
        grep -q "signal $(kill -l $signal), ends with newline: True" signal.txt || fail "SIG$signal: $(cat signal.txt)"
        ls -A | grep -q '^\.~pendulum-' && fail "SIG$signal: temporary file left"
        [ ! -e signal.csv ] || fail "SIG$signal: a CSV was written"
    done
fi

# The crossings of an orbit reach the temporary file of the CSV as they are
# found, not at the end of the run; Ctrl+C then leaves no file.
"$pendulum" poincare --energy 10 --orbit 0,0 --points 50000000 --jobs 1 --quiet --csv stream.csv &
pid=$!
size=0
for _ in $(seq 600); do
    size=$({ cat .~pendulum-* 2> /dev/null || true; } | wc -c)
    [ "$size" -gt 1000000 ] && break
    sleep 0.1
done
kill -INT $pid
set +e
wait $pid
code=$?
set -e
[ "$size" -gt 1000000 ] || fail "poincare wrote no rows while its orbit was computed"
[ $code = 130 ] || fail "poincare after SIGINT gave exit code $code"
ls -A | grep -q '^\.~pendulum-' && fail "poincare: temporary file left after SIGINT"
[ ! -e stream.csv ] || fail "poincare: a CSV was written after SIGINT"

# Without a subcommand the options are the emulated PC's.
grep -q "^usage: pendulum \[OPTIONS\]" <<< "$("$pendulum" --help)" || fail "program help"
set +e
"$pendulum" --energy 10 2> /dev/null
code=$?
set -e
[ $code = 2 ] || fail "program option check gave exit code $code"
echo "cli ok"
