#!/bin/sh
# Takes the README's screenshots of the plant overview, light and dark, at
# 1600 x 1000 and 1280 x 720: a plant of 30 stations on 127.0.0.1
# (tools/plant_demo.py: one FTP test server per station that answers, four
# that never do, two more that stop answering after 25 s, and the rings of
# two others turned after 15 s: a gap in the archive), the overview
# watching it every 5 s into an SQLite archive, photographed after 40 s:
#   docs/plant-overview-light.png, docs/plant-overview-dark.png (1600 x 1000)
#   docs/plant-overview-small-light.png, docs/plant-overview-small-dark.png
# Usage: docs/take_plant_screenshots.sh [BIN_DIR] [TOOLS_DIR] [OUT_DIR]
# Needs xvfb, openbox and python3-pyftpdlib.
set -eu
BIN=$(realpath "${1:-build/release/bin}")
TOOLS=$(realpath "${2:-build/release/tools/bin}")
OUT=$(realpath "${3:-docs}")
DEMO=$(realpath "$(dirname "$0")/../tools/plant_demo.py")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

shoot() { # SIZE SCREEN NAME [--dark]
    rm -rf "$WORK/plant"
    /usr/bin/python3 "$DEMO" --dir "$WORK/plant" --stations 30 --down 4 --stop-after 25:2 \
        --turn-after 15:2 \
        --max-seconds 120 >"$WORK/demo.out" &
    demo=$!
    while ! grep -q 'plant.txt' "$WORK/demo.out" 2>/dev/null; do sleep 0.2; done
    xvfb-run -a -s "-screen 0 ${2}x24" sh -c "
        openbox >/dev/null 2>&1 &
        sleep 1
        '$TOOLS/quellon-screenshot' --catalog '$BIN' --plant '$WORK/plant/plant.txt' \
            --archive '$WORK/plant/plant.db' --interval 5 --size '$1' --wait 40 $4 \
            --out '$OUT/$3'"
    kill $demo
    wait $demo 2>/dev/null || true
}
shoot 1600x1000 1600x1000 plant-overview-light.png ""
shoot 1600x1000 1600x1000 plant-overview-dark.png --dark
shoot 1280x720 1280x720 plant-overview-small-light.png ""
shoot 1280x720 1280x720 plant-overview-small-dark.png --dark
