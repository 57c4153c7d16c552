#!/usr/bin/env bash
# The archive's speed and size on both engines in one run, each beside what
# a user would do instead, measured in the same run:
#
#   1. archive add of a 1M-slot file to an empty archive, against a plain
#      load of the same rows (their TSV) into a table with the same key:
#      sqlite3 .import for SQLite, psql \copy (COPY) for PostgreSQL;
#   2. the same file added again (nothing new), against export --csv of it;
#      and the same events in a file that is not byte for byte the same;
#   3. the bytes on disk per event of an SQLite archive, for events without
#      additional information;
#   4. the first 1,000 events of a time range from an archive of 10M events;
#   5. export --archive --jsonl of the file's events against export --jsonl
#      of the file;
#   6. report --archive of them against stats --archive, and the page of an
#      archive of 40 stations (at most 300 kB).
#   7. the plant overview of 200 stations of 20,000 events each.
#
# Every figure is the least and the median of RUNS runs (5) of the whole
# process as a user's script runs it. The load of the machine is printed
# before and after: other work on it makes every figure larger. The
# PostgreSQL server is the test's own (Debian's postgresql 15, started
# here, as nobody when run as root; fsync as it comes).
#
# Usage: bench/measure_archive.sh BIN_DIR TOOLS_BIN_DIR BENCH_BIN_DIR
set -euo pipefail
bin=${1:?usage: $0 BIN_DIR TOOLS_BIN_DIR BENCH_BIN_DIR}
tools=${2:?usage: $0 BIN_DIR TOOLS_BIN_DIR BENCH_BIN_DIR}
benchbin=${3:?usage: $0 BIN_DIR TOOLS_BIN_DIR BENCH_BIN_DIR}
runs=${RUNS:-5}
cli=$bin/quellon-cli
work=$(mktemp -d "${TMPDIR:-/tmp}/quellon-archive-bench.XXXXXX")

source "$(dirname "$0")/bench_server.sh"

echo "load before: $(uptime | sed 's/.*load average: //')"

start_server

# median VALUE... and least VALUE...
median() { printf '%s\n' "$@" | sort -g | sed -n "$(((($# + 1) / 2)))p"; }
least() { printf '%s\n' "$@" | sort -g | head -1; }

# timed PREPARE COMMAND...: runs PREPARE (not timed) and the command RUNS
# times, both through eval (the command may name what PREPARE made); sets
# low and mid to the least and the median seconds.
timed() {
    local prepare=$1 times=() start end
    shift
    for ((run = 0; run < runs; ++run)); do
        eval "$prepare"
        start=$EPOCHREALTIME
        eval "$@" > /dev/null
        end=$EPOCHREALTIME
        times+=("$(echo "$end - $start" | bc -l)")
    done
    low=$(least "${times[@]}")
    mid=$(median "${times[@]}")
}

# row WHAT LOW MID [AGAINST_MID TARGET]: one line of the table.
row() {
    if (($# > 3)); then
        printf '%-58s %8.3f %8.3f   %5.2f x (at most %s)\n' "$1" "$2" "$3" \
            "$(echo "$3 / $4" | bc -l)" "$5"
    else
        printf '%-58s %8.3f %8.3f\n' "$1" "$2" "$3"
    fi
}

big=$work/big.bin
plain=$work/plain.bin
"$tools/quellon-gen" --slots 1000000 --rollover --gap 10000 -o "$big" > /dev/null
"$tools/quellon-gen" --slots 1000000 --rollover --gap 10000 --info-every 0 -o "$plain" > /dev/null
# The same events in a file of other bytes: record byte 8 is no part of an event.
python3 -c "import sys; d = bytearray(open(sys.argv[1], 'rb').read()); d[24] ^= 0xFF; \
open(sys.argv[2], 'wb').write(d)" "$big" "$work/other.bin"

echo
printf '%-58s %8s %8s\n' "1M slots ($runs runs), seconds" least median
timed "" '"$cli" export "$big" --csv "$work/out.csv" --columns all'
csv_low=$low csv_mid=$mid
row "export --csv --columns all of the file" "$low" "$mid"
timed "" '"$cli" export "$big" --jsonl "$work/out.jsonl"'
jsonl_low=$low jsonl_mid=$mid
row "export --jsonl of the file" "$low" "$mid"

for engine in SQLite PostgreSQL; do
    echo
    echo "$engine"
    if [[ $engine == SQLite ]]; then
        archive=$work/plant.db
        timed 'rm -f "$archive" "$archive"-*' '"$cli" archive add "$archive" "$big"'
        add_low=$low add_mid=$mid
        sqlite3 -separator $'\t' "$archive" \
            "SELECT station, time, seq, add_id, priority, code, address, task, hex(slots) FROM events" \
            > "$work/rows.tsv"
        schema=$(sqlite3 "$archive" ".schema events")
        timed 'rm -f "$work/plain.db"; sqlite3 "$work/plain.db" "$schema"' \
            'sqlite3 "$work/plain.db" ".mode tabs" ".import $work/rows.tsv events"'
        row "archive add to an empty archive" "$add_low" "$add_mid" "$mid" 0.5
        row "  sqlite3 .import of its rows' TSV, the same table" "$low" "$mid"
    else
        timed 'new_database archive' '"$cli" archive add "$archive" "$big"'
        add_low=$low add_mid=$mid
        pg -d "archive_$database" -c "\\copy (SELECT station, time, seq, add_id, priority, code, \
address, task, slots FROM events) TO '$work/rows_pg.tsv'"
        table=0
        copy_rows() { pg -d "archive_$database" -c "\\copy plain_$table FROM '$work/rows_pg.tsv'"; }
        timed 'table=$((table + 1)); pg -d "archive_$database" -c "CREATE TABLE plain_$table (LIKE events INCLUDING ALL)"' \
            copy_rows
        row "archive add to an empty archive" "$add_low" "$add_mid" "$mid" 0.5
        row "  psql \\copy (COPY) of its rows' TSV, the same table" "$low" "$mid"
    fi
    timed "" '"$cli" archive add "$archive" "$big"'
    row "archive add of the same file again (nothing new)" "$low" "$mid" "$csv_mid" 3
    # Each time after the other file: never the last file added again.
    timed '"$cli" archive add "$archive" "$big" > /dev/null' \
        '"$cli" archive add "$archive" "$work/other.bin"'
    row "  the same events in a file of other bytes" "$low" "$mid" "$csv_mid" -
    timed "" '"$cli" export --archive "$archive" --jsonl "$work/out.jsonl"'
    row "export --archive --jsonl of the archived events" "$low" "$mid" "$jsonl_mid" 3
    timed "" '"$cli" stats --archive "$archive" --jsonl "$work/out.stats"'
    stats_mid=$mid
    row "stats --archive --jsonl of the archived events" "$low" "$mid"
    timed "" '"$cli" report --archive "$archive" --html "$work/out.html"'
    row "report --archive --html ($(($(stat -c %s "$work/out.html") / 1024)) kB)" "$low" "$mid" \
        "$stats_mid" 1.5
done

# A plant's archive of 40 stations: the page gives sections to the 16 with
# the most Fatal and Error events, and lists every station.
echo
for n in $(seq 1 40); do
    "$tools/quellon-gen" --slots 20000 --rollover --gap 200 --seed "$n" --ip "10.0.1.$n" \
        -o "$work/plant_$n.bin" > /dev/null
done
"$cli" archive add "$work/plant40.db" "$work"/plant_*.bin > /dev/null
rm -f "$work"/plant_*.bin
timed "" '"$cli" report --archive "$work/plant40.db" --html "$work/out.html"'
printf 'report --archive of 40 stations: %.3f s (median %.3f s), the page %d kB (at most 300)\n' \
    "$low" "$mid" "$(($(stat -c %s "$work/out.html") / 1024))"

echo
sqlite=$work/size.db
"$cli" archive add "$sqlite" "$plain" > /dev/null
events=$("$cli" archive stations "$sqlite" --jsonl | sed 's/.*"events":\([0-9]*\).*/\1/')
bytes=$(stat -c %s "$sqlite")
printf 'SQLite file per event without additional information: %.1f bytes (%d events, at most 64)\n' \
    "$(echo "$bytes / $events" | bc -l)" "$events"

echo
huge=$work/huge.bin
"$tools/quellon-gen" --slots 10000000 --gap 1 --info-every 0 -o "$huge" > /dev/null
"$cli" archive add "$work/huge.db" "$huge" > /dev/null
new_database archive
postgres=$archive
"$cli" archive add "$postgres" "$huge" > /dev/null
rm -f "$huge"
for engine in SQLite PostgreSQL; do
    name=$work/huge.db
    [[ $engine == SQLite ]] || name=$postgres
    printf '%-10s first 1,000 events of a time range (at most 50 ms): %s\n' "$engine" \
        "$("$benchbin/quellon-bench-archive" "$name" 20)"
done

# The plant overview: 200 stations of 20,000 events, every station's new
# severe counts and last day from the indexes (the table refreshed), and one
# station's (the update after its fetch).
echo
new_database archive
for engine in SQLite PostgreSQL; do
    name=$work/overview.db
    [[ $engine == SQLite ]] || name=$archive
    echo "$engine plant overview (at most 1 s):"
    "$benchbin/quellon-bench-plant" "$name" 200 20000 "$runs" | sed 's/^/    /'
done

echo
echo "load after: $(uptime | sed 's/.*load average: //')"
