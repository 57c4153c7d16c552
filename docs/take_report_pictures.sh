#!/bin/sh
# Takes the README's pictures of the service report of the bundled sample:
#   docs/service-report.png      the page of quellon-cli report, as headless
#                                Chromium renders it (the top of it)
#   docs/service-report-pdf.png  the first page of the desktop program's
#                                File -> Save Report as PDF..., as pdftoppm draws it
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

"$BIN/quellon-cli" report "$SAMPLE" --html "$WORK/report.html"
# A profile of its own, nothing fetched; the sandbox needs a user other than root.
sandbox=
[ "$(id -u)" -ne 0 ] || sandbox=--no-sandbox
chromium --headless $sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$WORK/profile" --hide-scrollbars --window-size=1000,1480 \
    --screenshot="$OUT/service-report.png" "file://$WORK/report.html" 2>/dev/null

QT_QPA_PLATFORM=offscreen "$TOOLS/quellon-screenshot" --catalog "$BIN" \
    --report-pdf "$WORK/report.pdf" "$SAMPLE"
pdftoppm -r 80 -png -f 1 -l 1 -singlefile "$WORK/report.pdf" "$OUT/service-report-pdf"
echo "wrote $OUT/service-report.png, $OUT/service-report-pdf.png"
