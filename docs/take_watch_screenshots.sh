#!/bin/sh
# Takes the README's screenshots of a watch and of a comparison, as a user
# makes them: the desktop program (a portable copy in a temporary folder, the
# watch interval at its least, 5 s) fetches from the FTP test server on
# 127.0.0.1 port 21, whose file grows from fetch to fetch (quellon-gen, the
# same seed with more slots filled), and is driven through its controls with
# xdotool under Xvfb and openbox:
#   docs/watching-a-station.png   the watch at work: the new rows marked
#   docs/compare-with-earlier.png File -> Compare with... a file saved at the
#                                 first fetch, with the station since gone
#                                 away (the status bar's watch line)
# Usage: docs/take_watch_screenshots.sh [BIN_DIR] [TOOLS_DIR] [OUT_DIR]
# Needs root (port 21), xvfb, openbox, x11-utils, xdotool, imagemagick and
# python3-pyftpdlib; port 21 must be free.
set -eu
BIN=$(realpath "${1:-build/release/bin}")
TOOLS=$(realpath "${2:-build/release/tools/bin}")
OUT=$(realpath "${3:-docs}")
SERVER=$(realpath "$(dirname "$0")/../tests/support/ftp_server.py")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The program's own copy, its settings beside it.
cp -r "$BIN" "$WORK/app"
printf '[Desktop]\nWatchInterval=5\n' >"$WORK/app/quellon.ini"
# The station: the Nth session is served steps/N; past the last, none.
mkdir -p "$WORK/root" "$WORK/saved"
n=1
for fill in 300 300 303 306 306 312 315 315 318 321 321 324 327 330; do
    mkdir -p "$WORK/steps/$n"
    "$TOOLS/quellon-gen" --slots 400 --fill $fill --seed 7 --ip 127.0.0.1 \
        -o "$WORK/steps/$n/E:\\Event.bin" >/dev/null
    n=$((n + 1))
done

xvfb-run -a -s "-screen 0 1600x1000x24" sh -c "
    set -eu
    openbox >/dev/null 2>&1 &
    sleep 1
    /usr/bin/python3 '$SERVER' --port 21 --root '$WORK/root' --log '$WORK/ftp.log' \
        --steps '$WORK/steps' >'$WORK/ftp.out' &
    server=\$!
    sleep 1
    cd '$WORK/saved'
    '$WORK/app/quellon' &
    program=\$!
    main=\$(xdotool search --sync --name 'Orvanel' | head -n 1)
    sleep 2
    click() { xdotool mousemove --window \"\$1\" \"\$2\" \"\$3\" click 1; sleep \"\${4:-1}\"; }
    # Open CPU: the address, then Enter (the file AR is chosen already).
    click \"\$main\" 51 47 2
    dialog=\$(xdotool search --name 'Select CPU' | head -n 1)
    click \"\$dialog\" 130 20 0.5
    xdotool type --delay 80 127.0.0.1
    xdotool key Return
    sleep 3
    # File -> Save As...: the first fetch, to compare with later.
    click \"\$main\" 18 7 0.7
    click \"\$main\" 60 143 2
    xdotool key Return
    sleep 1
    # Watch on: fetches every 5 s, the rows new since the fetch before marked.
    click \"\$main\" 17 377 13
    import -frame -window \"\$main\" '$OUT/watching-a-station.png'
    # The station goes away; the history stays, the status bar says since when.
    kill \$server
    sleep 8
    # File -> Compare with... the file saved at the first fetch.
    click \"\$main\" 18 7 0.7
    click \"\$main\" 80 118 2
    xdotool type --delay 50 \"\$(ls '$WORK/saved')\"
    xdotool key Return
    sleep 2
    import -frame -window \"\$main\" '$OUT/compare-with-earlier.png'
    kill \$program
"
echo "wrote $OUT/watching-a-station.png, $OUT/compare-with-earlier.png"
