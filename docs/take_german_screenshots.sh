#!/bin/sh
# Takes the pictures of the desktop program in German, with the bundled
# sample, under Xvfb with a window manager (openbox) so that title bars show:
#   docs/de-main-window.png        the window on a 1600 x 1000 screen, the
#                                  timeline, the find bar and the details
#   docs/de-main-window-small.png  the same on a 1024 x 600 netbook screen
#   docs/de-dialogs.png            the dialogs of the menus side by side
# Usage: docs/take_german_screenshots.sh [BIN_DIR] [TOOLS_DIR] [OUT_DIR]
# Needs xvfb, openbox and imagemagick, and the build's quellon-screenshot.
set -eu
BIN=${1:-build/release/bin}
TOOLS=${2:-build/release/tools/bin}
OUT=${3:-docs}
SAMPLE="$BIN/sample/Sample_AR.bin"
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
# shot SCREEN OUT [OPTIONS...]: one picture on a screen of its own.
shot() {
    screen=$1
    out=$2
    shift 2
    xvfb-run -a -s "-screen 0 ${screen}x24" sh -c "
        openbox >/dev/null 2>&1 &
        sleep 1
        '$TOOLS/quellon-screenshot' --catalog '$BIN' --language de $* --out '$out' '$SAMPLE'"
}
shot 1600x1000 "$OUT/de-main-window.png" --find Redundanz --row 9
shot 1024x600 "$OUT/de-main-window-small.png" --find Redundanz --row 9
# Open CPU..., Settings, About..., Go to Time..., Watch Interval..., Watch Archive...
for command in 40014 40008 40004 40105 40110 40114; do
    shot 1600x1000 "$SCRATCH/$command.png" --dialog "$command"
done
montage "$SCRATCH"/40014.png "$SCRATCH"/40008.png "$SCRATCH"/40004.png "$SCRATCH"/40105.png \
    "$SCRATCH"/40110.png "$SCRATCH"/40114.png -tile 2x3 -geometry +8+8 -background '#d0d0d0' \
    "$OUT/de-dialogs.png"
echo "wrote $OUT/de-main-window.png, $OUT/de-main-window-small.png, $OUT/de-dialogs.png"
