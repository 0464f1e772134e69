#!/usr/bin/env bash
# The installed program, from a build folder:
#   install_test.sh install BUILD   cmake --install into a temporary prefix
#   install_test.sh package BUILD   the Debian package built with CPack,
#                                   unpacked with dpkg-deb -x and checked by lintian
# Either way the files must be in place, the desktop entry valid, and the
# installed program, started in an empty folder elsewhere, must find its
# data files (the forms of the title screen and the information text).
set -euo pipefail
mode=$1
build=$(realpath "$2")
# A build with the Python module installs it, and packages it on its own.
python=no
if grep -q '^PENDULUM_PYTHON:BOOL=ON$' "$build/CMakeCache.txt"; then python=yes; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# A cross build's program runs under the emulator that PENDULUM_EMULATOR names.
read -r -a emulator <<<"${PENDULUM_EMULATOR:-}"

case $mode in
    install)
        cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" || { cat "$work/install.log"; fail "install"; }
        prefix=$work/prefix
        pythondir=$prefix/lib/python3/dist-packages
        ;;
    package)
        for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
            command -v $tool > /dev/null || fail "$tool is missing (./dev test installs it)"
        done
        (cd "$build" && cpack -G DEB -B "$work/out" > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
        deb=$(ls "$work"/out/pendulum_*_"$(dpkg --print-architecture)".deb) || fail "no pendulum_VERSION_ARCH.deb"
        dpkg-deb -x "$deb" "$work/root"
        prefix=$work/root/usr
        depends=$(dpkg-deb -f "$deb" Depends)
        for library in libsdl2 libpng libc6; do
            [[ $depends == *$library* ]] || fail "Depends lacks $library: $depends"
        done
        [ -n "$(dpkg-deb -f "$deb" Description | sed -n 2p)" ] || fail "no long description"
        # lintian warns about running as root; its findings are the lines "X: pendulum...".
        lintian --info --pedantic "$deb" > "$work/lintian.txt" 2> "$work/lintian.err" || true
        grep -v "^running with root privileges" "$work/lintian.err" >&2 || true
        cat "$work/lintian.txt"
        if grep -q "^[EW]: " "$work/lintian.txt"; then fail "lintian reports errors or warnings"; fi
        # Built with the hardening flags: relocations read-only and bound at
        # start, the stack protector and fortified functions.
        binary=$work/root/usr/bin/pendulum
        readelf -d "$binary" > "$work/dynamic.txt"
        readelf -lW "$binary" > "$work/segments.txt"
        nm -D "$binary" > "$work/symbols.txt"
        grep -q 'FLAGS_1.*NOW' "$work/dynamic.txt" || fail "not linked with -z now"
        grep -q GNU_RELRO "$work/segments.txt" || fail "not linked with -z relro"
        grep -q '__stack_chk_fail' "$work/symbols.txt" || fail "no stack protector"
        grep -q '_chk@' "$work/symbols.txt" || fail "no fortified functions"
        if [ "$python" = yes ]; then
            pydeb=$(ls "$work"/out/python3-pendulum_*_"$(dpkg --print-architecture)".deb) ||
                fail "no python3-pendulum_VERSION_ARCH.deb"
            pydepends=$(dpkg-deb -f "$pydeb" Depends)
            for package in python3 python3-numpy; do
                [[ ", $pydepends," == *", $package "* || ", $pydepends," == *", $package,"* ]] ||
                    fail "python3-pendulum's Depends lacks $package: $pydepends"
            done
            dpkg-deb -x "$pydeb" "$work/pyroot"
            pythondir=$work/pyroot/usr/lib/python3/dist-packages
            lintian --info --pedantic "$pydeb" > "$work/pylintian.txt" 2>/dev/null || true
            cat "$work/pylintian.txt"
            if grep -q "^[EW]: " "$work/pylintian.txt"; then fail "lintian reports on python3-pendulum"; fi
        fi
        ;;
    *)
        fail "usage: install_test.sh install|package BUILD"
        ;;
esac

for file in bin/pendulum share/pendulum/ZELTA.poy share/pendulum/ZELTA.msk share/pendulum/ZELTA.INF \
            share/man/man1/pendulum.1.gz share/bash-completion/completions/pendulum \
            share/applications/pendulum.desktop share/icons/hicolor/scalable/apps/pendulum.svg \
            share/doc/pendulum/copyright share/doc/pendulum/changelog.gz; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for size in 48 128 256; do
    file "$prefix/share/icons/hicolor/${size}x$size/apps/pendulum.png" | grep -q "PNG image data, $size x $size," ||
        fail "icon of $size pixels"
done
[ "$(ls "$prefix/bin")" = pendulum ] || fail "more than the program in bin/: $(ls "$prefix/bin")"

desktop-file-validate "$prefix/share/applications/pendulum.desktop" || fail "desktop entry"
grep -qx 'Categories=Education;Science;Physics;' "$prefix/share/applications/pendulum.desktop" || fail "categories"
grep -qx 'Icon=pendulum' "$prefix/share/applications/pendulum.desktop" || fail "icon name"
# The manual page: dated by the change log, every section a reader looks
# for, every exit status, and no warning from man.
page=$prefix/share/man/man1/pendulum.1.gz
zcat "$page" > "$work/page.1"
grep -Eq '^\.TH PENDULUM 1 [0-9]{4}-[0-9]{2}-[0-9]{2} ' "$work/page.1" || fail "manual page header"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS SUBCOMMANDS KEYS EXAMPLES FILES "EXIT STATUS" "SEE ALSO"; do
    grep -qx "\.SH $section" "$work/page.1" || fail "manual page lacks $section"
done
for text in '^\.B F11$' '^\.B F12$' '^\.B Alt+Enter$' '^\.I screenshots/$' '^\.I hardcopy/$' \
            '^pendulum atlas \\-\\-size' '^pendulum lyapunov '; do
    grep -q "$text" "$work/page.1" || fail "manual page lacks $text"
done
for status in 0 1 2 3 124; do
    grep -qx "\.B $status" "$work/page.1" || fail "manual page lacks exit status $status"
done
warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 > /dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"

# The installed program from an empty folder elsewhere.
installed=("${emulator[@]}" "$prefix/bin/pendulum")
mkdir "$work/empty"
cd "$work/empty"
grep -q '^usage: pendulum \[OPTIONS\]' <<< "$("${installed[@]}" --help)" || fail "--help"
cat > "$work/session.script" <<'EOF'
ticks 1
expect D O U B L E   P E N D U L U M
key Space
ticks 1
key Enter
ticks 1
key Down Enter
ticks 1
expect Reading this text:  Up and Down move one line
key Esc
ticks 1
key Down Enter
ticks 1
key Esc
ticks 1
expect Leave Program (y/n) ?
key y
EOF
"${installed[@]}" --headless --script "$work/session.script" --snap-dir "$work" || fail "headless session"
[ -z "$(ls -A)" ] || fail "the session left files in its start folder: $(ls -A)"
# Started as the desktop entry starts it, in an empty HOME: drive C: is the
# per-user folder, which the title names, and a screenshot lands in it.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/pendulum.desktop")
read -r -a exec_words <<<"$exec_line"
[ "${exec_words[0]}" = pendulum ] || fail "the desktop entry starts '${exec_words[0]}', not pendulum"
mkdir "$work/home"
cat > "$work/desktop.script" <<'EOF'
ticks 1
expect Your files (drive C:) are in
screenshot
key Space
ticks 1
key Esc
ticks 1
key y
EOF
(unset XDG_DOCUMENTS_DIR; HOME=$work/home "${installed[@]}" "${exec_words[@]:1}" --headless \
    --script "$work/desktop.script" --snap-dir "$work") || fail "session started as the desktop entry"
ls "$work"/home/Pendulum/screenshots/*.png > /dev/null 2>&1 || fail "no screenshot in ~/Pendulum/screenshots"
[ -z "$(ls -A)" ] || fail "the desktop session left files in its start folder: $(ls -A)"
"${installed[@]}" poincare --energy 10 --orbit 0,0 --points 5 --csv map.csv || fail "poincare"
[ "$(wc -l < map.csv)" = 6 ] || fail "rows of the map"
# The installed Python module from another empty folder.
if [ "$python" = yes ]; then
    for file in pendulum.py pendulum.pyi; do
        [ -f "$pythondir/$file" ] || fail "$file is not installed"
    done
    mkdir "$work/empty-python"
    cd "$work/empty-python"
    version=$(PYTHONPATH=$pythondir /usr/bin/python3 -c \
        "import pendulum; assert pendulum.__file__.startswith('$pythondir'); print(pendulum.__version__)") ||
        fail "import pendulum"
    [[ $version =~ ^[0-9]+\.[0-9]+ ]] || fail "pendulum.__version__ is '$version'"
    [ -z "$(ls -A)" ] || fail "importing left files in its start folder: $(ls -A)"
fi
echo "$mode ok"
