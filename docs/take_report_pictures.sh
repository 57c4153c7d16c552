#!/bin/sh
# Takes the README's pictures of the service report of the bundled sample:
#   docs/service-report.png      the page of quellon-cli report, as headless
#                                Chromium renders it (the top of it)
#   docs/service-report-pdf.png  the first page of the desktop program's
#                                File -> Save Report as PDF..., as pdftoppm draws it
#   docs/service-report-archive.png  the page of quellon-cli report --archive
#                                of the sample added at two visits a year apart
#                                (the ring turned in between: a gap), in UTC
# Usage: docs/take_report_pictures.sh [BIN_DIR] [TOOLS_DIR] [OUT_DIR]
# Needs chromium and poppler-utils, and the build's quellon-screenshot
# (tools/screenshot).
set -eu
BIN=${1:-build/release/bin}
TOOLS=${2:-build/release/tools/bin}
OUT=${3:-docs}
SAMPLE="$BIN/sample/Sample_AR.bin"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A profile of its own, nothing fetched; the sandbox needs a user other than root.
sandbox=
[ "$(id -u)" -ne 0 ] || sandbox=--no-sandbox
browse() {
    chromium --headless $sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$WORK/profile" --hide-scrollbars --window-size=1000,1480 \
        --screenshot="$2" "file://$1" 2>/dev/null
}
"$BIN/quellon-cli" report "$SAMPLE" --html "$WORK/report.html"
browse "$WORK/report.html" "$OUT/service-report.png"

# The next visit a year later: the same entries a year on, the ring turned.
python3 -c 'import sys
d = bytearray(open(sys.argv[1], "rb").read())
for at in range(16, len(d), 16):
    if any(d[at:at + 16]) and 1 <= d[at + 1] <= 12 and d[at] < 99:
        d[at] += 1
d[1] = 1
open(sys.argv[2], "wb").write(d)' "$SAMPLE" "$WORK/next_visit.bin"
# The archive as the page names it: plant.db, in the folder of the visit.
cli=$(cd "$BIN" && pwd)/quellon-cli
cp "$SAMPLE" "$WORK/last_visit.bin"
(cd "$WORK" && "$cli" archive add plant.db --station "press 7" last_visit.bin next_visit.bin > /dev/null &&
    "$cli" report --archive plant.db --zone Europe/Berlin --html archive.html)
browse "$WORK/archive.html" "$OUT/service-report-archive.png"

QT_QPA_PLATFORM=offscreen "$TOOLS/quellon-screenshot" --catalog "$BIN" \
    --report-pdf "$WORK/report.pdf" "$SAMPLE"
pdftoppm -r 80 -png -f 1 -l 1 -singlefile "$WORK/report.pdf" "$OUT/service-report-pdf"
echo "wrote $OUT/service-report.png, $OUT/service-report-pdf.png, $OUT/service-report-archive.png"
