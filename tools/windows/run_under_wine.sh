#!/usr/bin/env bash
# Runs one Windows program of the cross build under Wine: the emulator that
# ctest puts before each test program of the windows preset. The Wine prefix
# is the one check_under_wine.sh prepared (WINEPREFIX); without one there is
# nothing to run in, which is said rather than left to Wine's own first-run
# dialogs.
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "run_under_wine.sh: no prepared Wine prefix (WINEPREFIX); run" \
         "tools/windows/check_under_wine.sh or make windows-test" >&2
    exit 125
fi
: "${QUELLON_WINE:=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)}"
export WINEDEBUG="${WINEDEBUG:--all}"
exec "$QUELLON_WINE" "$@"
