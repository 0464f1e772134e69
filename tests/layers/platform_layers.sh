#!/bin/sh
# Inside the platform: the host seam is the bottom (it sees only itself and
# the clock), the printer lies below the DOS layer that opens it as a
# device, and only the machine's start picks a backend.
src="$1/src"
status=0
up=$(grep -rn '#include "platform/' "$src/platform/host" | grep -v '"platform/\(host\|clock\)/')
if [ -n "$up" ]; then echo "the host seam includes from above it:"; echo "$up"; status=1; fi
printer=$(grep -rn '#include "platform/dos/' "$src/platform/printer")
if [ -n "$printer" ]; then echo "the printer includes from the DOS layer above it:"; echo "$printer"; status=1; fi
backends=$(grep -rln '#include "platform/backend/' "$src" | grep -v "^$src/platform/backend/" | grep -v "^$src/platform/machine.cpp$")
if [ -n "$backends" ]; then echo "a backend header outside the backends and the machine's start:"; echo "$backends"; status=1; fi
exit $status
