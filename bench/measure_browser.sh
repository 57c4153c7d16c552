#!/usr/bin/env bash
# The desktop program on an archive's station of 10M events, on both
# engines, against the same events as a file, each in a process of its own:
#
#   1. from the command (Open File, File -> Open Archive...) to the filled list;
#   2. the process's peak memory;
#   3. a re-filter (a priority check box), a find bar search and a time range
#      of the timeline, least and median of RUNS (11), per million rows;
#   4. what 10,000 notes cost a re-filter of 1M rows (each re-filter with
#      the marks beside one without, the median of the differences).
#
# The load of the machine is printed before and after: other work on it
# makes every figure larger. The PostgreSQL server is the script's own
# (Debian's postgresql 15 on a unix socket here, as nobody when run as root).
#
# Usage: bench/measure_browser.sh BIN_DIR TOOLS_BIN_DIR BENCH_BIN_DIR
set -euo pipefail
bin=${1:?usage: $0 BIN_DIR TOOLS_BIN_DIR BENCH_BIN_DIR}
tools=${2:?usage: $0 BIN_DIR TOOLS_BIN_DIR BENCH_BIN_DIR}
benchbin=${3:?usage: $0 BIN_DIR TOOLS_BIN_DIR BENCH_BIN_DIR}
runs=${RUNS:-11}
cli=$bin/quellon-cli
browser=$benchbin/quellon-bench-browser
work=$(mktemp -d "${TMPDIR:-/tmp}/quellon-browser-bench.XXXXXX")

source "$(dirname "$0")/bench_server.sh"

echo "load before: $(uptime | sed 's/.*load average: //')"
start_server

# measure NAME SOURCE [NOTES]: one line of the table.
measure() {
    local name=$1 source=$2 notes=${3:-0} dir line
    dir=$work/layout_$RANDOM
    if ((notes > 0)); then
        "$browser" annotate "$source" "$notes" "$dir" 2> /dev/null
    fi
    line=$("$browser" measure "$source" "$runs" "$dir" 2> /dev/null)
    printf '%-34s %s\n' "$name" "$line"
    rm -rf "$dir"
}

# About 10M events: a ring that never wrapped, every eighth entry with its
# additional information (1 to 8 continuation slots).
big=$work/big.bin
"$tools/quellon-gen" --slots 15600000 --gap 1 -o "$big" > /dev/null
"$cli" archive add "$work/big.db" "$big" > /dev/null
new_database browser
big_pg=$archive
"$cli" archive add "$big_pg" "$big" > /dev/null
echo
echo "10M events ($runs runs; milliseconds least/median)"
measure "the file (Open File)" "$big"
measure "SQLite archive (Open Archive)" "$work/big.db"
measure "PostgreSQL archive (Open Archive)" "$big_pg"
rm -f "$big"

one=$work/one.bin
"$tools/quellon-gen" --slots 1500000 --gap 1 -o "$one" > /dev/null
"$cli" archive add "$work/one.db" "$one" > /dev/null
echo
echo "10,000 notes over 1M events ($runs runs)"
measure "the file, no notes" "$one"
measure "the file, 10,000 notes" "$one" 10000
measure "SQLite archive, 10,000 notes" "$work/one.db" 10000

echo
echo "load after: $(uptime | sed 's/.*load average: //')"
