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
