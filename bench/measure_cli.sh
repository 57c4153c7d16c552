#!/usr/bin/env bash
# Wall time and peak memory of quellon-cli on generated files, as a user's
# script runs it: export --csv --columns all of 10k, 100k and 1M record slots.
# Usage: bench/measure_cli.sh BIN_DIR TOOLS_BIN_DIR
#   (the program directory with quellon-cli, and the one with quellon-gen)
set -euo pipefail
bin=${1:?usage: $0 BIN_DIR TOOLS_BIN_DIR}
tools=${2:?usage: $0 BIN_DIR TOOLS_BIN_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/quellon-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

printf '%-10s %12s %10s %12s %12s %10s\n' slots file_MB best_s peak_MB limit_MB rows
for slots in 10000 100000 1000000; do
    file="$work/gen_$slots.bin"
    "$tools/quellon-gen" --slots "$slots" --rollover --gap $((slots / 100)) -o "$file"
    size=$(stat -c %s "$file")
    best=""
    peak=0
    for run in 1 2 3; do
        /usr/bin/time -f '%e %M' -o "$work/time" \
            "$bin/quellon-cli" export "$file" --csv "$work/out.csv" --columns all
        read -r seconds kilobytes < "$work/time"
        if [[ -z $best ]] || awk "BEGIN{exit !($seconds < $best)}"; then best=$seconds; fi
        (( kilobytes > peak )) && peak=$kilobytes
    done
    rows=$(( $(wc -l < "$work/out.csv") - 9 ))
    printf '%-10s %12.1f %10s %12.1f %12.1f %10s\n' "$slots" "$(echo "$size/1048576" | bc -l)" \
        "$best" "$(echo "$peak/1024" | bc -l)" "$(echo "3*$size/1048576+32" | bc -l)" "$rows"
done

# The questions on 1M slots, in the same run: each output beside the copy
# limit of its size (reading the input and writing a file as large as the
# output, with cat) and beside the station's CSV export.
slots=1000000
file="$work/gen_$slots.bin"
[[ -f $file ]] || "$tools/quellon-gen" --slots "$slots" --rollover --gap $((slots / 100)) -o "$file"

# best_of3 OUT COMMAND...: the shortest wall time of three runs, in seconds.
best_of3() {
    local best="" start end seconds
    for run in 1 2 3; do
        start=$(date +%s%N)
        "$@" > /dev/null
        end=$(date +%s%N)
        seconds=$(echo "($end - $start) / 1000000000" | bc -l)
        if [[ -z $best ]] || awk "BEGIN{exit !($seconds < $best)}"; then best=$seconds; fi
    done
    echo "$best"
}
copy_limit() { cat "$file" > /dev/null && cat "$1" > "$work/copy"; }

echo
printf '%-34s %10s %10s %10s %10s\n' "1M slots" out_MB best_s x_csv x_copy
csv_s=""
measure() {
    local name=$1 out=$2
    shift 2
    local seconds limit size
    seconds=$(best_of3 "$@")
    size=$(stat -c %s "$out")
    limit=$(best_of3 copy_limit "$out")
    [[ -n $csv_s ]] || csv_s=$seconds
    printf '%-34s %10.1f %10.3f %10.2f %10.2f\n' "$name" "$(echo "$size/1048576" | bc -l)" \
        "$seconds" "$(echo "$seconds/$csv_s" | bc -l)" "$(echo "$seconds/$limit" | bc -l)"
}
cli=$bin/quellon-cli
measure "export --csv, all columns" "$work/q.csv" \
    "$cli" export "$file" --csv "$work/q.csv" --columns all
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
