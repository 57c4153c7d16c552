#!/usr/bin/env bash
# Wall time and peak memory of quellon-cli on generated files, as a user's
# script runs it, each beside the copy limit measured in the same run: the
# time to read the input and write a file as large as the output (cat), the
# least any program that reads the input and writes the output needs.
#
#   1. export --csv --columns all from 10k to 16,777,215 record slots (the
#      largest file a station writes): time, time per slot, peak memory and
#      what it holds beyond the file, per row;
#   2. every command on 1M and on 16,777,215 slots side by side: the exports,
#      show, show of three files (beside the three files' ASCII exports one
#      after another), stats, a search and diff, each beside its copy limit
#      and beside export --csv and export --ascii of the same file;
#   3. export --csv and stats of 1M slots on 1 core, 2 cores (taskset) and
#      all cores, the copy limit on the same cores;
#   4. the service report beside stats on the same 1M slots, for one and
#      four stations.
#
# The runs are interleaved: round after round every command runs once and
# its copy limit right after it, so a change in the machine's load meets all
# of them alike. Every time is given as the least and the median of RUNS
# rounds (5; 3 for the largest file); the ratios are of the least times (the
# runs the rest of the machine disturbed least), then of the medians. Every
# output is written to a file that does not exist yet, as the copy's is. The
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

load() { uptime | sed 's/.*load average: //'; }
echo "load before: $(load) ($(nproc) cores)"

# The generated file of that many slots (made once); a second seed makes
# the history of another station.
event_file() {
    local seed=${2:-1}
    local file="$work/gen_$1_$seed.bin"
    [[ -f $file ]] || "$tools/quellon-gen" --slots "$1" --rollover --gap $(($1 / 100)) \
        --seed "$seed" -o "$file" > /dev/null
    echo "$file"
}

# The same ring after the station wrote 5000 more events into the gap and
# overwrote the oldest entries behind it, as a ring does between two visits.
later_file() {
    local file older
    older=$(event_file "$1")
    file="$work/gen_$1_later.bin"
    [[ -f $file ]] || python3 - "$older" "$file" <<'PY'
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
    echo "$file"
}

# The events the default filter shows, and every entry of the file.
shown_rows() { "$cli" stats "$1" --jsonl - | sed -n '1s/.*"events":\([0-9]*\).*/\1/p'; }
all_entries() {
    "$cli" stats "$1" --priority Debug,Info,Warn,Error,Fatal,Unknown --jsonl - |
        sed -n '1s/.*"events":\([0-9]*\).*/\1/p'
}

least() { printf '%s\n' "$@" | sort -g | head -n 1; }
# The middle one (of an even count, the lower middle).
median() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }
ratio() { echo "$1 / $2" | bc -l; }
mb() { echo "$1 / 1048576" | bc -l; }
bytes_of() { local total=0 f; for f in "$@"; do total=$((total + $(stat -c %s "$f"))); done; echo $total; }

# run_once OUT COMMAND: runs the shell command once, OUT removed before;
# sets run_s and run_kb (peak memory). The command execs the program, so
# the peak is the program's own.
run_once() {
    local start end
    rm -f "$1"
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/peak" sh -c "$2" > /dev/null 2>&1
    end=$EPOCHREALTIME
    run_s=$(echo "$end - $start" | bc -l)
    run_kb=$(cat "$work/peak")
}

# copy_once PREFIX OUT INPUT...: reads the inputs and writes a file as large
# as OUT, each cat run under PREFIX (empty, or a taskset); sets run_s.
copy_once() {
    local prefix=$1 out=$2 start end
    shift 2
    rm -f "$work/copy"
    start=$EPOCHREALTIME
    $prefix cat "$@" > /dev/null
    $prefix cat "$out" > "$work/copy"
    end=$EPOCHREALTIME
    rm -f "$work/copy"
    run_s=$(echo "$end - $start" | bc -l)
}

# The commands of one table: a name, the output file, the shell command
# (which execs quellon-cli), the prefix of its copy limit, the inputs, and
# the rows its memory is counted per (empty: none).
names=() outs=() commands=() prefixes=() inputs=() rows=()
add() {
    names+=("$1") outs+=("$2") commands+=("$3") prefixes+=("$4") inputs+=("$5") rows+=("$6")
}

# run_table ROUNDS TITLE [against [NAME]]: runs the commands added,
# interleaved, and prints the table; with "against", each beside the first
# command (the CSV export, or what NAME names) and the second (the ASCII
# export, where it is one).
run_table() {
    local rounds=$1 title=$2 against=${3:-} first=${4:-x_csv} count=${#names[@]} i r
    local -a times copies peaks sizes
    for ((i = 0; i < count; ++i)); do times[i]="" copies[i]="" peaks[i]=""; done
    for ((r = 0; r < rounds; ++r)); do
        for ((i = 0; i < count; ++i)); do
            run_once "${outs[i]}" "${commands[i]}"
            times[i]+=" $run_s"
            peaks[i]+=" $run_kb"
            # shellcheck disable=SC2086 # the inputs are several words
            copy_once "${prefixes[i]}" "${outs[i]}" ${inputs[i]}
            copies[i]+=" $run_s"
            sizes[i]=$(stat -c %s "${outs[i]}")
            rm -f "${outs[i]}"
        done
    done
    echo
    echo "$title (least and median of $rounds interleaved rounds; x: least/least, median/median)"
    printf '%-38s %8s %8s %8s %8s %11s %11s %11s %8s %7s\n' command out_MB s_least s_median \
        copy_s x_copy "$first" x_ascii peak_MB B/row
    local csv_l csv_m ascii_l ascii_m l m cl cm
    # shellcheck disable=SC2086
    csv_l=$(least ${times[0]}) csv_m=$(median ${times[0]})
    ascii_l="" ascii_m=""
    if [[ ${names[1]:-} == export\ --ascii* ]]; then
        # shellcheck disable=SC2086
        ascii_l=$(least ${times[1]}) ascii_m=$(median ${times[1]})
    fi
    for ((i = 0; i < count; ++i)); do
        # shellcheck disable=SC2086
        l=$(least ${times[i]}) m=$(median ${times[i]})
        # shellcheck disable=SC2086
        cl=$(least ${copies[i]}) cm=$(median ${copies[i]})
        local peak_kb per_row="-" csv_x="-" ascii_x="-"
        # shellcheck disable=SC2086
        peak_kb=$(median ${peaks[i]})
        if [[ -n ${rows[i]} ]]; then
            # shellcheck disable=SC2086
            per_row=$(printf '%.1f' "$(echo "($peak_kb * 1024 - $(bytes_of ${inputs[i]})) / ${rows[i]}" | bc -l)")
        fi
        if [[ -n $against ]]; then
            csv_x=$(printf '%.2f/%.2f' "$(ratio "$l" "$csv_l")" "$(ratio "$m" "$csv_m")")
            if [[ -n $ascii_l ]]; then
                ascii_x=$(printf '%.2f/%.2f' "$(ratio "$l" "$ascii_l")" "$(ratio "$m" "$ascii_m")")
            fi
        fi
        printf '%-38s %8.2f %8.3f %8.3f %8.3f %11s %11s %11s %8.1f %7s\n' "${names[i]}" \
            "$(mb "${sizes[i]}")" "$l" "$m" "$cl" \
            "$(printf '%.2f/%.2f' "$(ratio "$l" "$cl")" "$(ratio "$m" "$cm")")" "$csv_x" \
            "$ascii_x" "$(echo "$peak_kb / 1024" | bc -l)" "$per_row"
    done
    names=() outs=() commands=() prefixes=() inputs=() rows=()
}

runs_for() { (($1 >= largest)) && echo 3 || echo "$runs"; }

# 1. The CSV export over the sizes of file.
for slots in 10000 100000 1000000 4000000 $largest; do
    file=$(event_file "$slots")
    add "export --csv, $slots slots" "$work/s$slots.csv" \
        "exec '$cli' export '$file' --csv '$work/s$slots.csv' --columns all" "" "$file" \
        "$(shown_rows "$file")"
done
run_table "$runs" "export --csv OUT --columns all by file size (B/row: beyond the file, per shown row)"

# 2. Every command on one file, beside the CSV and ASCII exports of it.
commands_on() {
    local slots=$1 file later other shown both
    file=$(event_file "$slots")
    later=$(later_file "$slots")
    shown=$(shown_rows "$file")
    both=$(($(all_entries "$file") + $(all_entries "$later")))
    local q="$work/q$slots"
    add "export --csv, all columns" "$q.csv" \
        "exec '$cli' export '$file' --csv '$q.csv' --columns all" "" "$file" "$shown"
    add "export --ascii, all columns" "$q.txt" \
        "exec '$cli' export '$file' --ascii '$q.txt' --columns all" "" "$file" "$shown"
    add "export --jsonl" "$q.jsonl" "exec '$cli' export '$file' --jsonl '$q.jsonl'" "" \
        "$file" "$shown"
    add "export --tsv, all columns" "$q.tsv" \
        "exec '$cli' export '$file' --tsv '$q.tsv' --columns all" "" "$file" "$shown"
    add "export --sheet, all columns" "$q.sheet" \
        "exec '$cli' export '$file' --sheet '$q.sheet' --columns all" "" "$file" "$shown"
    add "show > file, all columns" "$q.show" \
        "exec '$cli' show '$file' --columns all > '$q.show'" "" "$file" "$shown"
    if ((slots < largest)); then
        other=$(event_file "$slots" 7)
        # What show of three stations is held to: the ASCII export of each
        # file, one after the other.
        add "export --ascii A; B; C (one after another)" "$q.ascii3" \
            "for f in '$file' '$later' '$other'; do '$cli' export \"\$f\" --ascii - --columns all; done > '$q.ascii3'" \
            "" "$file $later $other" ""
        add "show A B C > file (three stations)" "$q.show3" \
            "exec '$cli' show '$file' '$later' '$other' --columns all > '$q.show3'" "" \
            "$file $later $other" "$((shown + $(shown_rows "$later") + $(shown_rows "$other")))"
    fi
    add "stats --jsonl" "$q.stats" "exec '$cli' stats '$file' --jsonl '$q.stats'" "" \
        "$file" "$shown"
    add "export --csv --regex ... --in all" "$q.regex" \
        "exec '$cli' export '$file' --csv '$q.regex' --columns all --in all --regex 'Mod 0[3-5], Sig|wire break|[0-9A-F]{2} FF'" \
        "" "$file" "$shown"
    # B/row of diff: per entry of both histories (every entry is compared).
    add "diff OLD NEW > file (the new events)" "$q.diff" \
        "exec '$cli' diff '$file' '$later' --columns all > '$q.diff'" "" "$file $later" "$both"
    add "diff OLD NEW --all --tsv, all columns" "$q.diffall" \
        "exec '$cli' diff '$file' '$later' --all --tsv '$q.diffall' --columns all" "" \
        "$file $later" "$both"
    run_table "$(runs_for "$slots")" \
        "Every command on $slots slots (B/row: beyond the inputs, per shown row; diff: per entry of both)" \
        against
}
commands_on 1000000
commands_on $largest

# 3. Fewer cores: the start of the process and the walk weigh more.
file=$(event_file 1000000)
shown=$(shown_rows "$file")
for cores in 0 0,1 ""; do
    prefix=${cores:+taskset -c $cores}
    case $cores in
        0) label="1 core (taskset -c 0, the copy too)" ;;
        0,1) label="2 cores (taskset -c 0,1, the copy too)" ;;
        *) label="all $(nproc) cores" ;;
    esac
    add "export --csv, all columns" "$work/c.csv" \
        "exec $prefix '$cli' export '$file' --csv '$work/c.csv' --columns all" "$prefix" "$file" \
        "$shown"
    add "stats --jsonl" "$work/c.stats" \
        "exec $prefix '$cli' stats '$file' --jsonl '$work/c.stats'" "$prefix" "$file" "$shown"
    run_table "$runs" "1M slots on $label" against
done

# 4. The service report: one walk as stats walks, a page of a bounded size.
file=$(event_file 1000000)
later=$(later_file 1000000)
shown=$(shown_rows "$file")
add "stats --jsonl" "$work/r.stats" "exec '$cli' stats '$file' --jsonl '$work/r.stats'" "" \
    "$file" "$shown"
add "report --html" "$work/r.html" "exec '$cli' report '$file' --html '$work/r.html'" "" "$file" \
    "$shown"
add "report --html, every priority" "$work/r.all.html" \
    "exec '$cli' report '$file' --priority Debug,Info,Warn,Error,Fatal,Unknown --html '$work/r.all.html'" \
    "" "$file" ""
add "report --html --since-file (diff's)" "$work/r.since.html" \
    "exec '$cli' report '$later' --since-file '$file' --html '$work/r.since.html'" "" \
    "$file $later" ""
# Three more stations of a plant, each a 1M-slot ring of its own.
stations="$file" quoted="'$file'"
for n in 2 3 4; do
    "$tools/quellon-gen" --slots 1000000 --rollover --gap 10000 --seed $n --ip "10.0.0.$n" \
        -o "$work/station_$n.bin" > /dev/null
    stations+=" $work/station_$n.bin" quoted+=" '$work/station_$n.bin'"
done
add "report --html, four 1M stations" "$work/r.four.html" \
    "exec '$cli' report $quoted --html '$work/r.four.html'" "" "$stations" ""
run_table "$runs" "The service report beside stats, 1M slots" against x_stats

echo
echo "load after: $(load)"
