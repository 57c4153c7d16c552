#!/bin/sh
# Takes the README's screenshot: the desktop program with the bundled sample
# event file, under Xvfb with a window manager (openbox) so that the title bar
# shows. Usage: docs/take_screenshot.sh [BIN_DIR] [OUT_PNG]
# Needs xvfb, openbox, x11-utils and imagemagick.
set -eu
BIN=${1:-build/release/bin}
OUT=${2:-docs/main-window.png}
xvfb-run -a -s "-screen 0 1280x800x24" sh -c "
    openbox >/dev/null 2>&1 &
    sleep 1
    '$BIN/quellon' '$BIN/sample/Sample_AR.bin' &
    sleep 3
    window=\$(xwininfo -root -tree | awk '/Orvanel/ { print \$1; exit }')
    import -frame -window \"\$window\" '$OUT'
    kill \$! 2>/dev/null || true
"
echo "wrote $OUT"
