#!/usr/bin/env bash
# The Windows build under Wine, on this machine and without a display:
#   1. the core's test programs (ctest, preset windows);
#   2. quellon-cli.exe export of the bundled sample and of generated event
#      files, with filters, byte for byte against the Linux build's exports;
#   3. the same from a program folder named "Prüfstand", with file names
#      outside ASCII;
#   4. quellon-cli.exe fetch against the FTP test server on 127.0.0.1;
#   5. diff and several files merged, against the Linux build; fetch --hosts
#      and watch --count against the FTP test server.
# Wine runs in a private, throwaway prefix. Anything that cannot run is a
# failure with its reason, never a silent skip.
#
# Usage: check_under_wine.sh [WINDOWS_BUILD_DIR [LINUX_BUILD_DIR]]
#   (default build/windows and build/release; make windows-test builds both)
set -euo pipefail
cd "$(dirname "$0")/../.."
SOURCE_DIR=$PWD
WINDOWS_BUILD=${1:-build/windows}
LINUX_BUILD=${2:-build/release}
WIN_BIN=$SOURCE_DIR/$WINDOWS_BUILD/bin
LINUX_BIN=$SOURCE_DIR/$LINUX_BUILD/bin
LINUX_TOOLS=$SOURCE_DIR/$LINUX_BUILD/tools/bin
# Each Wine command and the test programs together stay within minutes.
STEP_TIMEOUT=120
TESTS_TIMEOUT=600

fail() {
    echo "check_under_wine.sh: $*" >&2
    exit 1
}

for needed in "$WIN_BIN/quellon-cli.exe" "$WIN_BIN/ClassId.ini" "$LINUX_BIN/quellon-cli" \
              "$LINUX_TOOLS/quellon-gen"; do
    [ -e "$needed" ] || fail "missing $needed (build it with: make windows && make build)"
done
WINE=$(command -v wine64 || command -v wine || true)
[ -n "$WINE" ] || [ ! -x /usr/lib/wine/wine64 ] || WINE=/usr/lib/wine/wine64
[ -n "$WINE" ] || fail "Wine is not installed (Debian package wine64)"
WINESERVER=$(command -v wineserver64 || command -v wineserver || true)
[ -n "$WINESERVER" ] || [ ! -x /usr/lib/wine/wineserver64 ] || WINESERVER=/usr/lib/wine/wineserver64
# The interpreter the Linux tests use for the same server.
PYTHON=${QUELLON_PYTHON:-/usr/bin/python3}
"$PYTHON" -c 'import pyftpdlib' 2>/dev/null ||
    fail "$PYTHON with pyftpdlib is needed for the fetch (Debian package python3-pyftpdlib)"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quellon-wine.XXXXXX")
FTP_PID=
cleanup() {
    if [ -n "$FTP_PID" ]; then
        kill "$FTP_PID" 2>/dev/null || true
        wait "$FTP_PID" 2>/dev/null || true
    fi
    if [ -n "$WINESERVER" ] && [ -d "$WORK/prefix" ]; then
        WINEPREFIX="$WORK/prefix" timeout 30 "$WINESERVER" -k 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# No display: Wine's null graphics driver, no Mono or Gecko installer, no
# menu entries; UTF-8 for the command lines and file names handed over.
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=C.UTF-8 TZ=UTC
export QUELLON_WINE="$WINE"

run_wine() {
    timeout "$STEP_TIMEOUT" "$WINE" "$@"
}

echo "== Wine: preparing a private prefix ($("$WINE" --version 2>/dev/null || echo unknown version))"
[ -n "$WINESERVER" ] || fail "Wine is incomplete: no wineserver"
# The registry reaches the disk when the server ends: wait for that.
if ! timeout "$STEP_TIMEOUT" "$WINE" wineboot -i >"$WORK/wineboot.log" 2>&1 ||
    ! timeout "$STEP_TIMEOUT" "$WINESERVER" -w || [ ! -f "$WINEPREFIX/system.reg" ]; then
    tail -20 "$WORK/wineboot.log" >&2 || true
    fail "Wine could not start (wineboot -i failed in $WINEPREFIX)"
fi
# One server for every program that follows, ended by cleanup: a server that
# ends after each program can refuse the next one as it goes ("wine client
# error:0: recvmsg: Connection reset by peer").
"$WINESERVER" -p || fail "Wine could not start (wineserver -p failed)"
run_wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 ||
    fail "Wine could not start (reg add failed)"
version=$(run_wine "$WIN_BIN/quellon-cli.exe" --version 2>&1) ||
    fail "quellon-cli.exe does not run under Wine: $version"
echo "$version"

PASSED=0
FAILED=0
pass() {
    PASSED=$((PASSED + 1))
    echo "ok: $*"
}
failed() {
    FAILED=$((FAILED + 1))
    echo "FAILED: $*" >&2
}

echo "== The core's test programs under Wine"
if timeout "$TESTS_TIMEOUT" ctest --test-dir "$WINDOWS_BUILD" --output-on-failure -j4; then
    pass "core test programs"
else
    failed "core test programs (ctest --test-dir $WINDOWS_BUILD)"
fi

# The first line of an export holds the load time, the moment the program
# read the file; two programs never read it in the same second for sure.
# Every other byte must be the same.
without_load_time() {
    sed -E '1s#<[0-9]{4}/[0-9]{2}/[0-9]{2}, [0-9]{2}:[0-9]{2}:[0-9]{2}>#<load time>#' "$1"
}

same_bytes() {  # name windows-file linux-file
    if [ ! -s "$2" ]; then
        failed "$1: no Windows output"
    elif cmp -s <(without_load_time "$2") <(without_load_time "$3"); then
        pass "$1"
    else
        failed "$1: the Windows export differs from the Linux one"
        diff <(without_load_time "$2") <(without_load_time "$3") | head -10 | cat -A >&2 || true
    fi
}

echo "== Exports: Windows against Linux, byte for byte"
EVENTS=$WORK/events
mkdir -p "$EVENTS"
cp "$WIN_BIN/sample/Sample_AR.bin" "$EVENTS/sample.bin"
"$LINUX_TOOLS/quellon-gen" --seed 3 --slots 2000 -o "$EVENTS/plain.bin"
"$LINUX_TOOLS/quellon-gen" --seed 7 --slots 6000 --rollover --rollover-count 3 --file-code 0x11 \
    -o "$EVENTS/wrapped.bin"
"$LINUX_TOOLS/quellon-gen" --seed 11 --slots 3000 --no-empty --info-every 2 --file-code 0x22 \
    -o "$EVENTS/full.bin"
FILTERS=(
    ""
    "--priority Error,Fatal"
    "--address module:all"
    "--event 0x407"
    "--columns all --sep ,"
    "--columns Cntr,Date,Time,us,Code,Text,AddInfo"
)
OUT=$WORK/out
mkdir -p "$OUT"
n=0
for file in sample plain wrapped full; do
    for filter in "${FILTERS[@]}"; do
        for format in csv ascii; do
            n=$((n + 1))
            name="$file.bin --$format ${filter:-(no filter)}"
            # shellcheck disable=SC2086  # the filter is a list of words
            "$LINUX_BIN/quellon-cli" export "$EVENTS/$file.bin" "--$format" "$OUT/$n.linux" \
                $filter 2>"$OUT/$n.linux.err" || { failed "$name: the Linux build failed"; continue; }
            # shellcheck disable=SC2086
            if ! run_wine "$WIN_BIN/quellon-cli.exe" export "$EVENTS/$file.bin" "--$format" \
                "$OUT/$n.win" $filter 2>"$OUT/$n.win.err"; then
                failed "$name: $(tr -d '\r' <"$OUT/$n.win.err" | head -3)"
                continue
            fi
            same_bytes "$name" "$OUT/$n.win" "$OUT/$n.linux"
        done
    done
done
# To standard output, the bytes unchanged (no CR added before LF).
if run_wine "$WIN_BIN/quellon-cli.exe" export "$EVENTS/wrapped.bin" --csv - >"$OUT/stdout.win" \
    2>"$OUT/stdout.err"; then
    "$LINUX_BIN/quellon-cli" export "$EVENTS/wrapped.bin" --csv - >"$OUT/stdout.linux"
    same_bytes "export --csv - (standard output)" "$OUT/stdout.win" "$OUT/stdout.linux"
else
    failed "export --csv -: $(tr -d '\r' <"$OUT/stdout.err" | head -3)"
fi
# From standard input, which Windows names no file for.
if run_wine "$WIN_BIN/quellon-cli.exe" export - --ascii "$OUT/stdin.win" <"$EVENTS/full.bin" \
    2>"$OUT/stdin.err"; then
    "$LINUX_BIN/quellon-cli" export - --ascii "$OUT/stdin.linux" <"$EVENTS/full.bin"
    same_bytes "export - (standard input)" "$OUT/stdin.win" "$OUT/stdin.linux"
else
    failed "export -: $(tr -d '\r' <"$OUT/stdin.err" | head -3)"
fi
# Standard output appended to the event file itself is refused.
cp "$EVENTS/plain.bin" "$OUT/own.bin"
if run_wine "$WIN_BIN/quellon-cli.exe" export "$OUT/own.bin" --csv - >>"$OUT/own.bin" \
    2>"$OUT/own.err"; then
    failed "an export appended to its own event file was written"
elif cmp -s "$OUT/own.bin" "$EVENTS/plain.bin" &&
    grep -q 'The output would overwrite the event file' "$OUT/own.err"; then
    pass "an export appended to its own event file is refused"
else
    failed "an export appended to its own event file: $(tr -d '\r' <"$OUT/own.err" | head -3)"
fi

echo "== A program folder named Prüfstand"
PRUEF="$WORK/Prüfstand"
mkdir -p "$PRUEF/Ereignisse"
cp "$WIN_BIN/quellon-cli.exe" "$WIN_BIN"/*.ini "$PRUEF/"
cp "$EVENTS/plain.bin" "$PRUEF/Ereignisse/Übersicht_ä.bin"
if run_wine "$PRUEF/quellon-cli.exe" export "$PRUEF/Ereignisse/Übersicht_ä.bin" \
    --csv "$PRUEF/Ereignisse/Export_ö.csv" 2>"$OUT/pruef.err"; then
    "$LINUX_BIN/quellon-cli" export "$EVENTS/plain.bin" --csv "$OUT/pruef.linux"
    same_bytes "export in Prüfstand" "$PRUEF/Ereignisse/Export_ö.csv" "$OUT/pruef.linux"
    # The catalogue beside the program is found: the program path is right.
    if [ -s "$OUT/pruef.err" ]; then
        failed "export in Prüfstand warned: $(tr -d '\r' <"$OUT/pruef.err" | head -3)"
    else
        pass "catalogue found beside Prüfstand\\quellon-cli.exe"
    fi
else
    failed "export in Prüfstand: $(tr -d '\r' <"$OUT/pruef.err" | head -3)"
fi
# The system's messages name the file in UTF-8 on standard error.
if run_wine "$PRUEF/quellon-cli.exe" export "$PRUEF/Ereignisse/fehlt_ü.bin" --csv "$OUT/x.csv" \
    2>"$OUT/missing.err"; then
    failed "export of a missing file succeeded"
elif grep -q 'fehlt_ü.bin' "$OUT/missing.err"; then
    pass "a missing file is named in its message"
else
    failed "the message of a missing file: $(tr -d '\r' <"$OUT/missing.err" | head -3)"
fi
if run_wine "$PRUEF/quellon-cli.exe" show "$PRUEF/Ereignisse/Übersicht_ä.bin" \
    >"$OUT/show.win" 2>"$OUT/show.err"; then
    "$LINUX_BIN/quellon-cli" show "$EVENTS/plain.bin" >"$OUT/show.linux"
    tr -d '\r' <"$OUT/show.win" >"$OUT/show.win.lf"
    # The title line names the file: Windows and Linux names differ there.
    if cmp -s <(without_load_time "$OUT/show.win.lf" | sed 1,3d) \
        <(without_load_time "$OUT/show.linux" | sed 1,3d); then
        pass "show (UTF-8, CR LF line ends)"
    else
        failed "show differs from the Linux build's"
    fi
else
    failed "show: $(tr -d '\r' <"$OUT/show.err" | head -3)"
fi

echo "== Fetch from the FTP test server on 127.0.0.1"
STATION=$WORK/station
mkdir -p "$STATION"
"$LINUX_TOOLS/quellon-gen" --seed 5 --slots 4000 --file-code 0x10 -o "$STATION/E:\\Event.bin"
"$LINUX_TOOLS/quellon-gen" --seed 6 --slots 1500 --file-code 0x11 -o "$STATION/E:\\CpuEventRam_cr.bin"
coproc FTP { exec "$PYTHON" "$SOURCE_DIR/tests/support/ftp_server.py" --root "$STATION" \
    --log "$WORK/ftp.log" --user service:secret; }
FTP_PID=$FTP_PID
read -r -t 20 -u "${FTP[0]}" line || fail "the FTP test server did not start"
PORT=${line#PORT }
[[ "$PORT" =~ ^[0-9]+$ ]] || fail "the FTP test server said: $line"
fetch() {  # tag output [more options]
    local tag=$1 output=$2
    shift 2
    QUELLON_FTP_PASSWORD=secret WINEDEBUG=-all run_wine "$WIN_BIN/quellon-cli.exe" fetch \
        --host 127.0.0.1 --port "$PORT" --user service --file "$tag" --output "$output" "$@"
}
if fetch AR "$OUT/fetched_ar.bin" 2>"$OUT/fetch.err" &&
    cmp -s "$OUT/fetched_ar.bin" "$STATION/E:\\Event.bin"; then
    pass "fetch AR (E:\\Event.bin, $(stat -c %s "$OUT/fetched_ar.bin") bytes)"
else
    failed "fetch AR: $(tr -d '\r' <"$OUT/fetch.err" | head -3)"
fi
if fetch cr "$PRUEF/Ereignisse/geholt_ü.bin" 2>"$OUT/fetch.err" &&
    cmp -s "$PRUEF/Ereignisse/geholt_ü.bin" "$STATION/E:\\CpuEventRam_cr.bin"; then
    pass "fetch CR into Prüfstand"
else
    failed "fetch CR into Prüfstand: $(tr -d '\r' <"$OUT/fetch.err" | head -3)"
fi
# A fetched file replaces an older one whole, and exports as the Linux build's.
if fetch AR "$OUT/fetched_ar.bin" 2>"$OUT/fetch.err" &&
    run_wine "$WIN_BIN/quellon-cli.exe" export "$OUT/fetched_ar.bin" --csv "$OUT/fetched.win" &&
    "$LINUX_BIN/quellon-cli" export "$STATION/E:\\Event.bin" --csv "$OUT/fetched.linux"; then
    same_bytes "fetch over an older file, then export" "$OUT/fetched.win" "$OUT/fetched.linux"
else
    failed "fetch over an older file: $(tr -d '\r' <"$OUT/fetch.err" | head -3)"
fi
if fetch SR - >"$OUT/fetched_stdout.bin" 2>"$OUT/fetch.err"; then
    failed "fetch of a missing file to standard output succeeded"
elif [ -s "$OUT/fetched_stdout.bin" ]; then
    failed "a failed fetch to standard output wrote bytes"
elif fetch AR - >"$OUT/fetched_stdout.bin" 2>"$OUT/fetch.err" &&
    cmp -s "$OUT/fetched_stdout.bin" "$STATION/E:\\Event.bin"; then
    pass "fetch to standard output, whole or nothing"
else
    failed "fetch to standard output: $(tr -d '\r' <"$OUT/fetch.err" | head -3)"
fi
if QUELLON_FTP_PASSWORD=wrong run_wine "$WIN_BIN/quellon-cli.exe" fetch --host 127.0.0.1 \
    --port "$PORT" --user service --file AR --output "$OUT/refused.bin" 2>"$OUT/refused.err"; then
    failed "a fetch with a wrong password succeeded"
elif grep -q 'CPU login not possible.' "$OUT/refused.err" && [ ! -e "$OUT/refused.bin" ]; then
    pass "a refused logon is reported and writes nothing"
else
    failed "a refused logon: $(tr -d '\r' <"$OUT/refused.err" | head -3)"
fi

echo "== Stations over time and many stations"
# A comparison and a merge: the same bytes as the Linux build's.
for args in "diff $EVENTS/plain.bin $EVENTS/wrapped.bin --all --tsv -" \
    "diff $EVENTS/wrapped.bin $EVENTS/full.bin --columns all" \
    "export $EVENTS/plain.bin $EVENTS/wrapped.bin $EVENTS/sample.bin --jsonl -" \
    "stats $EVENTS/plain.bin $EVENTS/full.bin"; do
    n=$((n + 1))
    # shellcheck disable=SC2086  # the arguments are a list of words
    "$LINUX_BIN/quellon-cli" $args >"$OUT/$n.linux" 2>/dev/null
    # shellcheck disable=SC2086
    if run_wine "$WIN_BIN/quellon-cli.exe" $args >"$OUT/$n.win" 2>"$OUT/$n.err"; then
        tr -d '\r' <"$OUT/$n.win" >"$OUT/$n.win.lf"
        tr -d '\r' <"$OUT/$n.linux" >"$OUT/$n.linux.lf"
        same_bytes "${args//$EVENTS\//}" "$OUT/$n.win.lf" "$OUT/$n.linux.lf"
    else
        failed "$args: $(tr -d '\r' <"$OUT/$n.err" | head -3)"
    fi
done
# The service report of two stations, one of them since an earlier file: the
# Linux build's page, but for when it was made and the catalogue's folder.
without_maker() {
    tr -d '\r' <"$1" | sed -E 's#<tr><th>(Made|Catalogue)</th>.*</tr>##; s#<footer>.*</footer>##'
}
report_args=("$EVENTS/plain.bin" "$EVENTS/full.bin" --since-file "$EVENTS/plain.bin"
             --priority Warn,Error,Fatal)
"$LINUX_BIN/quellon-cli" report "${report_args[@]}" --html "$OUT/report.linux" 2>/dev/null
if run_wine "$WIN_BIN/quellon-cli.exe" report "${report_args[@]}" --html "$OUT/report.win" \
    2>"$OUT/report.err"; then
    without_maker "$OUT/report.win" >"$OUT/report.win.page"
    without_maker "$OUT/report.linux" >"$OUT/report.linux.page"
    same_bytes "report" "$OUT/report.win.page" "$OUT/report.linux.page"
else
    failed "report: $(tr -d '\r' <"$OUT/report.err" | head -3)"
fi
# A list of two stations, one of them not there: the other is saved.
DEAD_PORT=$("$PYTHON" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '# two stations\n127.0.0.1:%s\n127.0.0.1:%s  # switched off\n' "$PORT" "$DEAD_PORT" \
    >"$OUT/plant.txt"
if QUELLON_FTP_PASSWORD=secret run_wine "$WIN_BIN/quellon-cli.exe" fetch --hosts "$OUT/plant.txt" \
    --file AR --user service --output-dir "$OUT/fleet" >"$OUT/fleet.out" 2>"$OUT/fleet.err"; then
    failed "fetch --hosts with a station switched off exited 0"
elif [ "$(find "$OUT/fleet" -name "127.0.0.1-${PORT}_AR_*.bin" | wc -l)" -eq 1 ] &&
    cmp -s "$(find "$OUT/fleet" -name "127.0.0.1-${PORT}_AR_*.bin")" "$STATION/E:\\Event.bin" &&
    grep -q "failed: CPU login not possible." "$OUT/fleet.out"; then
    pass "fetch --hosts: the station saved, the one switched off reported"
else
    failed "fetch --hosts: $(tr -d '\r' <"$OUT/fleet.out" "$OUT/fleet.err" | head -5)"
fi
# One fetch of a watch prints what the station holds, as the Linux build does.
watch_once() {  # program
    QUELLON_FTP_PASSWORD=secret "$@" watch --host 127.0.0.1 --port "$PORT" --user service \
        --file AR --count 1 --columns Date,Time,us,Adr,Prio,Code,Text
}
if watch_once run_wine "$WIN_BIN/quellon-cli.exe" >"$OUT/watch.win" 2>"$OUT/watch.err"; then
    watch_once "$LINUX_BIN/quellon-cli" >"$OUT/watch.linux" 2>/dev/null
    tr -d '\r' <"$OUT/watch.win" >"$OUT/watch.win.lf"
    same_bytes "watch --count 1" "$OUT/watch.win.lf" "$OUT/watch.linux"
else
    failed "watch --count 1: $(tr -d '\r' <"$OUT/watch.err" | head -3)"
fi

echo "windows: $PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
