#!/usr/bin/env bash
# The manual page and the bash completion against the program's help texts:
# the page renders without warnings and names every option and subcommand,
# and the help names every subcommand the program dispatches;
# the completion offers them and completes the values it can; and a
# subcommand the program adds to its help shows up in both, while one that
# does not answer --help stops the generator.
#   help_pages_test.sh PENDULUM HELP_PAGES MAN_PAGE COMPLETION
set -euo pipefail
pendulum=$(realpath "$1")
generator=$(realpath "$2")
man_page=$(realpath "$3")
completion=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
description=$here/../../packaging/description.txt
changelog=$here/../../packaging/changelog
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

# The option names of a help text, read here on their own: "  --name" at the
# start of a line and ", --name" after another name.
options_of() { grep -oE -- '^  --[a-z0-9-]+|, --[a-z0-9-]+' | sed 's/^[ ,]*//' | sort -u; }
subcommands_of() { sed -nE 's/^       pendulum ([a-z][a-z0-9-]*) .*/\1/p'; }

render() { LC_ALL=C.UTF-8 MANWIDTH=$2 man --warnings -l "$1" 2> "$work/man.err"; }

# Renders without a warning of groff, at several widths.
groff -k -ww -man -z "$man_page" 2> groff.err || fail "groff failed: $(cat groff.err)"
[ ! -s groff.err ] || fail "groff warns: $(cat groff.err)"
for width in 40 80 200; do
    render "$man_page" $width > page.txt
    [ ! -s man.err ] || fail "man warns at width $width: $(cat man.err)"
done

# Every option and subcommand is in the page and in the completion.
source "$completion"
complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _pendulum
    printf '%s\n' "${COMPREPLY[@]}"
}
render "$man_page" 200 > page.txt
"$pendulum" --help > help.txt
subcommands=$(subcommands_of < help.txt)
[ -n "$subcommands" ] || fail "the help names no subcommands"
# Every subcommand the dispatcher knows (the names quoted in its source) is
# named in the help, or it would be missing from both.
dispatcher=$here/../../src/cli/commands.cpp
known=$(grep -oE '"[a-z][a-z0-9-]*"' "$dispatcher" | tr -d '"' | sort -u)
[ -n "$known" ] || fail "no subcommand names found in $dispatcher"
for name in $known; do
    grep -qx -- "$name" <<< "$subcommands" ||
        fail "pendulum $name is a subcommand, but no usage line of pendulum --help names it"
done
complete_line pendulum '' > offered.txt
for name in $(options_of < help.txt) $subcommands; do
    grep -qw -- "$name" page.txt || fail "the manual page lacks $name"
    grep -qx -- "$name" offered.txt || fail "the completion does not offer $name"
done
for command in $subcommands; do
    grep -qx -- "   pendulum $command" page.txt || fail "no section for pendulum $command"
    "$pendulum" $command --help > help.txt
    complete_line pendulum $command -- > offered.txt
    [ -z "$(sort offered.txt | uniq -d)" ] || fail "the completion offers twice: $(sort offered.txt | uniq -d | xargs)"
    names=$(options_of < help.txt)
    [ -n "$names" ] || fail "pendulum $command --help lists no options"
    for name in $names; do
        # The subcommand's section ends at the next one or at the next
        # heading; grep reads it all, so that sed never writes into a closed pipe.
        sed -n "/^   pendulum $command\$/,/^\(   pendulum \|[A-Z]\)/p" page.txt | grep -w -- "$name" > /dev/null ||
            fail "the manual page lacks $name of $command"
        grep -qx -- "$name" offered.txt || fail "the completion does not offer $name of $command"
    done
    grep -qx -- --help <<< "$(complete_line pendulum $command --he)" || fail "completing --he after $command"
done

# Values: words named in the help, files and folders, and nothing where a
# number goes.
mkdir folder
touch session.script
cases=(
    "pendulum trajectory --method ''|adaptive euler gauss leapfrog rk4"
    "pendulum trajectory --method r|rk4"
    "pendulum --speed ''|max real"
    "pendulum --script sess|session.script"
    "pendulum --snap-dir ''|folder"
    "pendulum --printer ''|folder none"
    "pendulum poincare --csv se|session.script"
    "pendulum poincare --energy ''|"
    "pendulum --scale ''|"
    "pendulum trajectory poincare|"
    "pendulum atlas --lanes ''|1 2 4 8"
    "pendulum atlas --measure ''|flip lyapunov"
)
for case in "${cases[@]}"; do
    line=${case%%|*}
    want=${case#*|}
    eval "words=($line)"
    got=$(complete_line "${words[@]}" | sort | xargs)
    [ "$got" = "$want" ] || fail "completing '$line': '$got', expected '$want'"
done

# A subcommand added to the help appears in both without further work.
cat > program <<EOF
#!/usr/bin/env bash
if [ "\$*" = --help ]; then
    "$pendulum" --help | sed '1a\\       pendulum sweep OPTIONS        a new subcommand (see pendulum sweep --help)'
elif [ "\$*" = "sweep --help" ]; then
    printf 'usage: pendulum sweep --grid N\\nMaps the whole plane.\\nexample: pendulum sweep --grid 4\\n  --grid N   points a side\\n  --help     show this text\\n'
else
    exec "$pendulum" "\$@"
fi
EOF
chmod +x program
"$generator" ./program 1.0.0 summary "$description" "$changelog" share/pendulum new.1 new.bash || fail "generator with a new subcommand"
grep -q -- '--grid N' <<< "$(render new.1 80)" || fail "the new subcommand's option is not in the page"
grep -qx '   pendulum sweep' <<< "$(render new.1 80)" || fail "the new subcommand has no section"
source ./new.bash
grep -qx sweep <<< "$(complete_line pendulum '')" || fail "the new subcommand is not completed"
grep -qx -- --grid <<< "$(complete_line pendulum sweep '')" || fail "the new subcommand's option is not completed"

# A subcommand named in the help that does not answer --help stops it.
sed -i 's/^elif .*/elif false; then/' program
if "$generator" ./program 1.0.0 summary "$description" "$changelog" share/pendulum bad.1 bad.bash 2> err.txt; then
    fail "the generator accepted a subcommand without help"
fi
grep -q "sweep --help" err.txt || fail "the generator's message: $(cat err.txt)"
echo "help pages ok"
