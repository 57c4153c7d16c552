#!/usr/bin/env bash
# Wall time and peak memory of quellon-cli on generated files, as a user's
# script runs it, each beside the copy limit measured in the same run: the
# time to read the input and write a file as large as the output (cat), the
# least any program that reads the file and writes the export needs.
#
#   1. export --csv --columns all from 10k to 16,777,215 record slots (the
#      largest file a station writes): time, time per slot, peak memory and
#      what it holds beyond the file, per row;
#   2. export --ascii --columns all at 1M and 16,777,215 slots;
#   3. the questions on 1M slots: the data formats, stats and a search;
#   4. the service report beside stats on the same 1M slots: the fastest and
#      the median run of each, and the page's size for one and four stations;
#   5. show (one file and three merged), TSV and the sheet beside the
#      exports they are held to, at 1M and 16,777,215 slots, interleaved.
#
# Every figure is the median of RUNS runs (5; 3 for the largest file), every
# output written to a file that does not exist yet, as the copy's is. The
# load of the machine is printed before and after: other work on it makes
# every figure larger.
#
# Usage: bench/measure_cli.sh BIN_DIR TOOLS_BIN_DIR
#   (the program directory with quellon-cli, and the one with quellon-gen)
set -euo pipefail
bin=${1:?usage: $0 BIN_DIR TOOLS_BIN_DIR}
tools=${2:?usage: $0 BIN_DIR TOOLS_BIN_DIR}
runs=${RUNS:-5}
largest=16777215
work=$(mktemp -d "${TMPDIR:-/tmp}/quellon-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cli=$bin/quellon-cli

echo "load before: $(uptime | sed 's/.*load average: //')"

# The generated file of that many slots (made once).
event_file() {
    local file="$work/gen_$1.bin"
    [[ -f $file ]] || "$tools/quellon-gen" --slots "$1" --rollover --gap $(($1 / 100)) \
        -o "$file" > /dev/null
    echo "$file"
}

runs_for() { (($1 >= largest)) && echo 3 || echo "$runs"; }

# median VALUE...: the middle one (of an even count, the lower middle).
median() { printf '%s\n' "$@" | sort -g | sed -n "$(((($# + 1) / 2)))p"; }

# timed N OUT COMMAND...: runs the command N times, OUT removed before each
# run; sets seconds and kilobytes (peak memory) to the medians, fastest to
# the fastest run's seconds.
timed() {
    local count=$1 out=$2 times=() peaks=() start end
    shift 2
    for ((run = 0; run < count; ++run)); do
        rm -f "$out"
        start=$EPOCHREALTIME
        /usr/bin/time -f '%M' -o "$work/peak" "$@" > /dev/null
        end=$EPOCHREALTIME
        times+=("$(echo "$end - $start" | bc -l)")
        peaks+=("$(cat "$work/peak")")
    done
    seconds=$(median "${times[@]}")
    kilobytes=$(median "${peaks[@]}")
    fastest=$(printf '%s\n' "${times[@]}" | sort -g | head -1)
}

# copy_limit N INPUT OUT: the median time of reading INPUT and writing a file
# as large as OUT, into copy_seconds.
copy_limit() {
    local count=$1 input=$2 out=$3 times=() start end
    for ((run = 0; run < count; ++run)); do
        rm -f "$work/copy"
        start=$EPOCHREALTIME
        cat "$input" > /dev/null
        cat "$out" > "$work/copy"
        end=$EPOCHREALTIME
        times+=("$(echo "$end - $start" | bc -l)")
    done
    rm -f "$work/copy"
    copy_seconds=$(median "${times[@]}")
}

mb() { echo "$1 / 1048576" | bc -l; }

echo
echo "export --csv OUT --columns all (median of $runs runs; 3 at $largest slots)"
printf '%-10s %10s %9s %9s %9s %8s %9s %9s %10s\n' slots rows file_MB out_MB seconds ns/slot \
    copy_s x_copy peak_MB
printf '%-10s %10s %9s %9s %9s %8s %9s %9s %10s\n' "" "" "" "" "" "" "" "" "B/row+"
for slots in 10000 100000 1000000 4000000 $largest; do
    file=$(event_file $slots)
    size=$(stat -c %s "$file")
    count=$(runs_for $slots)
    timed "$count" "$work/out.csv" "$cli" export "$file" --csv "$work/out.csv" --columns all
    rows=$(($(wc -l < "$work/out.csv") - 9))
    copy_limit "$count" "$file" "$work/out.csv"
    # Beyond the file: the rows (8 bytes each) and what the program needs besides.
    per_row=$(echo "($kilobytes * 1024 - $size) / $rows" | bc -l)
    printf '%-10s %10s %9.1f %9.1f %9.3f %8.1f %9.3f %9.2f %10.1f\n' "$slots" "$rows" \
        "$(mb "$size")" "$(mb "$(stat -c %s "$work/out.csv")")" "$seconds" \
        "$(echo "$seconds * 1000000000 / $slots" | bc -l)" "$copy_seconds" \
        "$(echo "$seconds / $copy_seconds" | bc -l)" "$(echo "$kilobytes / 1024" | bc -l)"
    printf '%-10s %10s %9s %9s %9s %8s %9s %9s %10.1f\n' "" "" "" "" "" "" "" "" "$per_row"
done
rm -f "$work/out.csv"

echo
echo "export --ascii OUT --columns all"
printf '%-10s %9s %9s %9s %9s %10s\n' slots out_MB seconds copy_s x_copy peak_MB
for slots in 1000000 $largest; do
    file=$(event_file $slots)
    count=$(runs_for $slots)
    timed "$count" "$work/out.txt" "$cli" export "$file" --ascii "$work/out.txt" --columns all
    copy_limit "$count" "$file" "$work/out.txt"
    printf '%-10s %9.1f %9.3f %9.3f %9.2f %10.1f\n' "$slots" \
        "$(mb "$(stat -c %s "$work/out.txt")")" "$seconds" "$copy_seconds" \
        "$(echo "$seconds / $copy_seconds" | bc -l)" "$(echo "$kilobytes / 1024" | bc -l)"
    rm -f "$work/out.txt"
done

# The questions on 1M slots, in the same run: each output beside the copy
# limit of its size and beside the station's CSV export.
slots=1000000
file=$(event_file $slots)
echo
printf '%-34s %8s %9s %8s %8s %9s\n' "1M slots (median of $runs)" out_MB seconds x_csv x_copy peak_MB
csv_s=""
measure() {
    local name=$1 out=$2
    shift 2
    timed "$runs" "$out" "$@"
    copy_limit "$runs" "$file" "$out"
    [[ -n $csv_s ]] || csv_s=$seconds
    printf '%-34s %8.1f %9.3f %8.2f %8.2f %9.1f\n' "$name" "$(mb "$(stat -c %s "$out")")" \
        "$seconds" "$(echo "$seconds / $csv_s" | bc -l)" \
        "$(echo "$seconds / $copy_seconds" | bc -l)" "$(echo "$kilobytes / 1024" | bc -l)"
    rm -f "$out"
}
measure "export --csv, all columns" "$work/q.csv" \
    "$cli" export "$file" --csv "$work/q.csv" --columns all
measure "export --ascii, all columns" "$work/q.txt" \
    "$cli" export "$file" --ascii "$work/q.txt" --columns all
measure "export --jsonl" "$work/q.jsonl" "$cli" export "$file" --jsonl "$work/q.jsonl"
measure "export --tsv, all columns" "$work/q.tsv" \
    "$cli" export "$file" --tsv "$work/q.tsv" --columns all
measure "export --sheet, all columns" "$work/q.sheet" \
    "$cli" export "$file" --sheet "$work/q.sheet" --columns all
measure "stats --jsonl" "$work/q.stats" "$cli" stats "$file" --jsonl "$work/q.stats"
measure "export --csv --regex, all columns" "$work/q.regex" \
    "$cli" export "$file" --csv "$work/q.regex" --columns all --in all \
    --regex 'Mod 0[3-5], Sig|wire break|[0-9A-F]{2} FF'

# diff of two 1M-slot histories, in the same run: the second is the first
# after the station wrote 5000 more events into the gap and overwrote the
# oldest entries behind it, as a ring does between two visits.
newer="$work/gen_${slots}_later.bin"
python3 - "$file" "$newer" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
slots = len(data) // 16 - 1
def empty(s): return data[16 * s:16 * s + 16] == bytes(16)
def length(s): return 1 + ((data[16 * s + 14] & 0x7F) + 15) // 16
# The gap: the first empty slot, entry by entry (a continuation slot of
# zero bytes is no empty slot), and the first entry behind the empty ones.
gap = 1
while not empty(gap):
    gap += length(gap)
oldest = next(s for s in range(gap, slots + 1) if not empty(s))
written = 5000
for n in range(written):
    s = gap + n
    data[16 * s:16 * s + 16] = bytes([13, 9, 17, 23, (n // 60) % 60, n % 60, (n >> 8) & 0xFF,
                                      n & 0xFF, 0, 1, 0x10, 0x00, 0x54, 0x01, 0, 0])
# The oldest entries in the 2000 slots behind the gap are overwritten.
end = oldest + 2000
s = oldest
while s < end:
    n = length(s)
    data[16 * s:16 * (s + n)] = bytes(16 * n)
    s += n
open(sys.argv[2], "wb").write(data)
PY
measure "diff, the new events as a table" "$work/q.diff" \
    sh -c '"$1" diff "$2" "$3" --columns all > "$4" 2>/dev/null' _ "$cli" "$file" "$newer" \
    "$work/q.diff"
measure "diff --all --tsv, all columns" "$work/q.diffall" \
    "$cli" diff "$file" "$newer" --all --tsv "$work/q.diffall" --columns all

# The service report: one walk as stats walks, a page of a bounded size.
echo
echo "report --html beside stats --jsonl, 1M slots (fastest and median of $runs;" \
    "load $(uptime | sed 's/.*load average: //'))"
printf '%-34s %9s %9s %9s %9s\n' "" fastest_s median_s x_stats page_kB
timed "$runs" "$work/r.stats" "$cli" stats "$file" --jsonl "$work/r.stats"
stats_fastest=$fastest stats_median=$seconds
printf '%-34s %9.3f %9.3f %9s %9s\n' "stats --jsonl" "$stats_fastest" "$stats_median" 1.00 ""
report_row() {
    local name=$1
    shift
    timed "$runs" "$work/r.html" "$cli" report "$@" --html "$work/r.html"
    printf '%-34s %9.3f %9.3f %9.2f %9.1f\n' "$name" "$fastest" "$seconds" \
        "$(echo "$seconds / $stats_median" | bc -l)" "$(echo "$(stat -c %s "$work/r.html") / 1024" | bc -l)"
}
report_row "report --html" "$file"
report_row "report --html, every priority" "$file" --priority Debug,Info,Warn,Error,Fatal,Unknown
report_row "report --html --since-file (diff's)" "$newer" --since-file "$file"
# Three more stations of a plant, each a 1M-slot ring of its own.
for n in 2 3 4; do
    "$tools/quellon-gen" --slots $slots --rollover --gap $((slots / 100)) --seed $n \
        --ip "10.0.0.$n" -o "$work/station_$n.bin" > /dev/null
done
report_row "report --html, four 1M stations" "$file" "$work/station_2.bin" \
    "$work/station_3.bin" "$work/station_4.bin"
rm -f "$work/r.stats" "$work/r.html"
# The table (show, one file and several merged) and the data formats beside
# the exports they are held to, run interleaved: each round runs every
# command once, so a change of the machine's load meets them all alike.
# Per command the least and the median time of the rounds, the copy limit
# of its output measured in the same rounds, and the ratio of the medians to
# export --ascii (the table) or export --csv (TSV, the sheet).
table_and_formats() {
    local slots=$1 count=$2 file name run start end out
    file=$(event_file "$slots")
    local names=(ascii show csv tsv sheet)
    local -A commands times copies
    commands[ascii]="export $file --ascii $work/t.out --columns all"
    commands[show]="show $file --columns all"
    commands[csv]="export $file --csv $work/t.out --columns all"
    commands[tsv]="export $file --tsv $work/t.out --columns all"
    commands[sheet]="export $file --sheet $work/t.out --columns all"
    if ((slots < largest)); then
        # Three stations' files merged, beside the ASCII export of each.
        local b c
        b=$(seeded_file "$slots" 2)
        c=$(seeded_file "$slots" 3)
        names+=(ascii3 merged)
        commands[ascii3]=""
        commands[merged]="show $file $b $c --columns all"
    fi
    for ((run = 0; run < count; ++run)); do
        for name in "${names[@]}"; do
            rm -f "$work"/t.*
            start=$EPOCHREALTIME
            if [[ $name == ascii3 ]]; then
                ascii_each "$file" "$b" "$c"
            else
                # shellcheck disable=SC2086
                "$cli" ${commands[$name]} > "$work/t.show"
            fi
            end=$EPOCHREALTIME
            times[$name]+="$(echo "$end - $start" | bc -l) "
            local inputs=("$file") outputs=("$work/t.out")
            [[ $name == show || $name == merged ]] && outputs=("$work/t.show")
            [[ $name == merged || $name == ascii3 ]] && inputs+=("$b" "$c")
            [[ $name == ascii3 ]] && outputs=("$work"/t.out.*)
            start=$EPOCHREALTIME
            cat "${inputs[@]}" > /dev/null
            cat "${outputs[@]}" > "$work/t.copy"
            end=$EPOCHREALTIME
            copies[$name]+="$(echo "$end - $start" | bc -l) "
        done
    done
    rm -f "$work"/t.*
    local -A medians
    for name in "${names[@]}"; do
        # shellcheck disable=SC2086
        medians[$name]=$(median ${times[$name]})
    done
    for name in "${names[@]}"; do
        local base=ascii
        case $name in
            tsv | sheet | csv) base=csv ;;
            merged | ascii3) base=ascii3 ;;
        esac
        # shellcheck disable=SC2086
        printf '%-10s %-8s %9.3f %9.3f %9.3f %9.2f %9.2f\n' "$slots" "$name" \
            "$(least ${times[$name]})" "${medians[$name]}" "$(median ${copies[$name]})" \
            "$(echo "${medians[$name]} / $(median ${copies[$name]})" | bc -l)" \
            "$(echo "${medians[$name]} / ${medians[$base]}" | bc -l)"
    done
}

# least VALUE...: the smallest.
least() { printf '%s\n' "$@" | sort -g | head -n 1; }

# The generated file of that many slots with another seed: another station.
seeded_file() {
    local file="$work/gen_$1_seed$2.bin"
    [[ -f $file ]] || "$tools/quellon-gen" --slots "$1" --rollover --gap $(($1 / 100)) \
        --seed "$2" --ip "192.168.0.$((10 + $2))" -o "$file" > /dev/null
    echo "$file"
}

# The ASCII export of each file, one after the other, to t.out.1, t.out.2, ...
ascii_each() {
    local i
    for ((i = 1; i <= $#; ++i)); do
        "$cli" export "${!i}" --ascii "$work/t.out.$i" --columns all
    done
}

echo
echo "the table and the data formats, interleaved (least and median of $runs rounds; 3 at" \
    "$largest slots); ratio of the medians to export --ascii (show), to the three files'" \
    "ASCII exports (merged show) or to export --csv (tsv, sheet)"
printf '%-10s %-8s %9s %9s %9s %9s %9s\n' slots command least_s median_s copy_s x_copy x_export
for slots in 1000000 $largest; do
    table_and_formats "$slots" "$(runs_for "$slots")"
done
echo
echo "load after: $(uptime | sed 's/.*load average: //')"
