#!/usr/bin/env bash
# The headless backend from the command line: a scripted session, snapshot
# files, and the exit codes of bad options and bad scripts.
set -euo pipefail
fixture=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

cat > session.script <<'SCRIPT'
# a short session
ticks 3
type Hé
key Shift+Tab F12 Ctrl+Z
expect char 26 shift 4
snap keys
key Esc
SCRIPT
"$fixture" --headless --script session.script --snap-dir snaps > out.txt
expected=$'char 72 shift 2\nchar 130 shift 0\nextended 15 shift 2\nextended 134 shift 0\nchar 26 shift 4\nchar 27 shift 0'
[ "$(cat out.txt)" = "$expected" ] || { cat out.txt; fail "keys of the session"; }
grep -q "╔════" snaps/keys.txt || fail "box line in the text snapshot"
grep -q "║ Platform fixture ║" snaps/keys.txt || fail "banner in the text snapshot"
[ "$(stat -c %s snaps/keys.cells)" = 4000 ] || fail "cells snapshot size"
file snaps/keys.png | grep -q "640 x 350, 8-bit colormap" || fail "png snapshot"

# The same session twice gives the same snapshot.
"$fixture" --headless --script session.script --snap-dir again > /dev/null
cmp -s snaps/keys.png again/keys.png || fail "snapshots differ between runs"

status() { set +e; "$@" >stdout.txt 2>stderr.txt; echo $?; set -e; }
printf 'key a\nkey Bogus\n' > bad.script
[ "$(status "$fixture" --headless --script bad.script)" = 2 ] || fail "bad script exit code"
grep -q "bad.script:2: unknown key name 'Bogus'" stderr.txt || fail "bad script message"
[ "$(status "$fixture" --headless --script missing.script)" = 2 ] || fail "missing script exit code"
[ "$(status "$fixture" --frobnicate)" = 2 ] || fail "unknown option exit code"
[ "$(wc -l < stderr.txt)" = 1 ] || fail "one-line error"
[ "$(status "$fixture" --help)" = 0 ] || fail "help exit code"
grep -q -- "--max-ticks" stdout.txt || fail "help text"
printf 'ticks 5\n' > short.script
[ "$(status "$fixture" --headless --script short.script)" = 124 ] || fail "script end exit code"
printf 'expect nothing like this\n' > expect.script
[ "$(status "$fixture" --headless --script expect.script)" = 3 ] || fail "failed expect exit code"
printf 'ticks 100\n' > long.script
[ "$(status "$fixture" --headless --script long.script --max-ticks 10)" = 124 ] || fail "max ticks exit code"
# A folder is no script; a snapshot whose text or cells file cannot be
# written whole (files limited to 2 KiB: the picture fits, the text does
# not) ends the run as an unwritable snapshot does.
mkdir folder.script
[ "$(status "$fixture" --headless --script folder.script)" = 2 ] || fail "a folder as the script"
grep -q "the script 'folder.script' is a folder" stderr.txt || fail "folder script message: $(cat stderr.txt)"
printf 'ticks 3\nsnap keys\nkey Esc\n' > snap.script
[ "$(status bash -c "trap '' XFSZ; ulimit -f 2; exec '$fixture' --headless --script snap.script --snap-dir full")" = 3 ] ||
    fail "a snapshot cut short by the file size limit: $(cat stderr.txt)"
grep -q "cannot write snapshot" stderr.txt || fail "cut snapshot message: $(cat stderr.txt)"
[ ! -e full/keys.txt ] && [ ! -e full/keys.cells ] || fail "a cut snapshot file was left"
echo "headless fixture test passed"
