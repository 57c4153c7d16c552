#!/bin/sh
# Takes the README's screenshots of a station's archive in the main window,
# light and dark, at 1600 x 1000 and 1280 x 720: one station of two adds
# whose ring turned between them (a gap the archive recorded), listed as
# File -> Open Archive... lists it, with two bookmarks beside the gap, two
# acknowledged events and a note (quellon-screenshot --browse marks them
# through the window's commands):
#   docs/archive-browser-light.png, docs/archive-browser-dark.png (1600 x 1000)
#   docs/archive-browser-small-light.png, docs/archive-browser-small-dark.png
# Usage: docs/take_archive_screenshots.sh [BIN_DIR] [TOOLS_DIR] [OUT_DIR]
# Needs xvfb and openbox.
set -eu
BIN=$(realpath "${1:-build/release/bin}")
TOOLS=$(realpath "${2:-build/release/tools/bin}")
OUT=$(realpath "${3:-docs}")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The first add: a day of the station's events. The second: the events it
# wrote the next day after its ring turned, none of the first among them
# (the generator's second file, a day later).
"$TOOLS/quellon-gen" --slots 2000 --seed 1 --gap 1 -o "$WORK/first.bin" >/dev/null
"$TOOLS/quellon-gen" --slots 600 --seed 2 --info-every 0 --rollover --gap 1 \
    -o "$WORK/generated.bin" >/dev/null
/usr/bin/python3 - "$WORK/generated.bin" "$WORK/next.bin" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
for at in range(16, len(data), 16):  # every slot a record: the day one later
    if any(data[at:at + 16]):
        data[at + 2] += 1
open(sys.argv[2], "wb").write(data)
PY
"$BIN/quellon-cli" archive add "$WORK/plant.db" "$WORK/first.bin" >/dev/null
"$BIN/quellon-cli" archive add "$WORK/plant.db" "$WORK/next.bin" >/dev/null

shoot() { # SIZE NAME [--dark]
    rm -f "$WORK/marked.db"
    cp "$WORK/plant.db" "$WORK/marked.db"
    xvfb-run -a -s "-screen 0 ${1}x24" sh -c "
        openbox >/dev/null 2>&1 &
        sleep 1
        '$TOOLS/quellon-screenshot' --catalog '$BIN' --browse '$WORK/marked.db' --size '$1' \
            $3 --out '$OUT/$2'"
}
shoot 1600x1000 archive-browser-light.png ""
shoot 1600x1000 archive-browser-dark.png --dark
shoot 1280x720 archive-browser-small-light.png ""
shoot 1280x720 archive-browser-small-dark.png --dark
