#!/bin/sh
# Takes the README's screenshots of the desktop program with the bundled
# sample event file, under Xvfb with a window manager (openbox) so that the
# title bar shows:
#   docs/main-window.png           the window as it opens the sample
#   docs/finding-causes-light.png  timeline, find bar and details pane
#   docs/finding-causes-dark.png   the same in a dark palette
# Usage: docs/take_screenshot.sh [BIN_DIR] [TOOLS_DIR] [OUT_DIR]
# Needs xvfb, openbox, x11-utils and imagemagick, and the build's
# quellon-screenshot (tools/screenshot).
set -eu
BIN=${1:-build/release/bin}
TOOLS=${2:-build/release/tools/bin}
OUT=${3:-docs}
SAMPLE="$BIN/sample/Sample_AR.bin"
SETTINGS=$(mktemp -d)
trap 'rm -rf "$SETTINGS"' EXIT
xvfb-run -a -s "-screen 0 1600x1000x24" sh -c "
    openbox >/dev/null 2>&1 &
    sleep 1
    HOME='$SETTINGS' XDG_CONFIG_HOME='$SETTINGS' '$BIN/quellon' '$SAMPLE' &
    sleep 3
    window=\$(xwininfo -root -tree | awk '/Orvanel/ { print \$1; exit }')
    import -frame -window \"\$window\" '$OUT/main-window.png'
    kill \$! 2>/dev/null || true
    # Row 9 is the switch-over to the other CPU; the search marks the
    # redundancy events around it.
    '$TOOLS/quellon-screenshot' --catalog '$BIN' --find redundancy --row 9 \
        --out '$OUT/finding-causes-light.png' '$SAMPLE'
    '$TOOLS/quellon-screenshot' --catalog '$BIN' --dark --find redundancy --row 9 \
        --out '$OUT/finding-causes-dark.png' '$SAMPLE'
"
echo "wrote $OUT/main-window.png, $OUT/finding-causes-light.png, $OUT/finding-causes-dark.png"
