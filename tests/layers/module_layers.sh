#!/bin/sh
# Every module's sources include headers of their own module and of the
# modules below it that it uses, and of no other: an include of a module
# above, or beside, fails here even where the include folders would let it
# compile. The arguments are the source folder and, for each module,
# MODULE:USED,USED,... as src/CMakeLists.txt lists them; the entry point
# src/main.cpp stands above them all.
src="$1"
shift
modules=""
for entry in "$@"; do modules="$modules ${entry%%:*}"; done
status=0
for entry in "$@"; do
    module=${entry%%:*}
    allowed=" $module $(echo "${entry#*:}" | tr ',' ' ') "
    for other in $modules; do
        case "$allowed" in *" $other "*) continue ;; esac
        found=$(grep -rn "#include \"$other/" "$src/$module" --include='*.cpp' --include='*.h')
        if [ -n "$found" ]; then
            echo "$module includes from $other, which it does not use:"
            echo "$found"
            status=1
        fi
    done
done
for file in "$src"/*.cpp "$src"/*.h; do
    [ -e "$file" ] || continue
    [ "$file" = "$src/main.cpp" ] && continue
    echo "$file: only the entry point stands beside the modules"
    status=1
done
exit $status
