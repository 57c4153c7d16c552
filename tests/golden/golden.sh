#!/bin/bash
# Runs the cases of tests/golden/cases and compares each output with its file
# in tests/golden/expected byte for byte (check), or writes those files anew
# (update, what make golden runs). See the head of the cases file.
#
# Usage: golden.sh check|update QUELLON_CLI TOOLS_DIR
#   TOOLS_DIR holds quellon-gen and quellon-make-sample.
set -u

mode=${1:-}
cli=${2:-}
tools=${3:-}
if [[ ($mode != check && $mode != update) || -z $cli || -z $tools ]]; then
    echo "usage: golden.sh check|update QUELLON_CLI TOOLS_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
cases=$here/cases
expected=$here/expected
limit=60  # seconds for any one program

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The program in a folder of its own beside the bundled catalogue: portable,
# and without a settings file, whatever lies beside the build's program.
program=$scratch/program
inputs=$scratch/inputs
actual=$scratch/actual
mkdir -p "$program" "$inputs" "$actual"
cp "$cli" "$program/quellon-cli" || exit 1
cp "$source_dir"/data/catalog/*.ini "$program/" || exit 1

# Of the caller's environment only what a sanitizer build is told by (it
# changes no output).
sanitizer_options=()
for variable in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [[ -n ${!variable:-} ]] && sanitizer_options+=("$variable=${!variable}")
done

failed=0
fail() {
    failed=1
    printf 'FAIL: %s\n' "$1"
}

# make_input NAME TOOL ARGS...
make_input() {
    local name=$1 tool=$2
    shift 2
    case $tool in
        sample) cp "$source_dir/data/sample/Sample_AR.bin" "$inputs/$name" ;;
        quellon-make-sample) "$tools/quellon-make-sample" "$@" "$inputs/$name" >/dev/null ;;
        quellon-gen) "$tools/quellon-gen" "$@" -o "$inputs/$name" >/dev/null ;;
        *) echo "golden.sh: unknown tool $tool for $name" >&2; return 1 ;;
    esac || fail "input $name: $tool $*"
}

# The load time is the one part of an output that changes from run to run.
without_load_time() {
    LC_ALL=C sed -E 's#^Diagnostics File <[0-9]{4}/[0-9]{2}/[0-9]{2}, [0-9]{2}:[0-9]{2}:[0-9]{2}>#Diagnostics File <LOAD TIME>#'
}

# run_case NAME ARGS...: NAME.out and (when there is anything) NAME.err in $actual.
run_case() {
    local name=$1 status
    shift
    (cd "$inputs" && env -i PATH=/usr/bin:/bin "${sanitizer_options[@]}" \
        timeout "$limit" "$program/quellon-cli" "$@" >"$actual/$name.raw" 2>"$actual/$name.rawerr")
    status=$?
    without_load_time <"$actual/$name.raw" >"$actual/$name.out"
    without_load_time <"$actual/$name.rawerr" >"$actual/$name.err"
    rm -f "$actual/$name.raw" "$actual/$name.rawerr"
    if [[ $status -ne 0 ]]; then
        printf '(exit status %d)\n' "$status" >>"$actual/$name.err"
    fi
    [[ -s $actual/$name.err ]] || rm -f "$actual/$name.err"
}

names=()
while read -r kind name rest; do
    [[ -z $kind || $kind == \#* ]] && continue
    read -ra words <<<"$rest"
    case $kind in
        input) make_input "$name" "${words[@]}" ;;
        case)
            for seen in "${names[@]}"; do
                [[ $seen == "$name" ]] && fail "case $name twice in $cases"
            done
            names+=("$name")
            run_case "$name" "${words[@]}"
            ;;
        *) fail "$cases: unknown line: $kind $name $rest" ;;
    esac
done <"$cases"
[[ ${#names[@]} -gt 0 ]] || fail "no case in $cases"

if [[ $mode == update ]]; then
    mkdir -p "$expected"
    rm -f "$expected"/*.out "$expected"/*.err
    cp "$actual"/* "$expected/"
    echo "golden.sh: ${#names[@]} cases written to $expected; review: git diff --stat -- tests/golden"
    exit $failed
fi

# Every file of either side is compared: a missing, an extra or a changed one fails.
for file in $( (cd "$actual" && ls) ; (cd "$expected" 2>/dev/null && ls)); do
    echo "$file"
done | sort -u >"$scratch/files"
while read -r file; do
    if [[ ! -f $expected/$file ]]; then
        fail "$file: not in expected/ (new output; make golden writes it)"
    elif [[ ! -f $actual/$file ]]; then
        fail "$file: expected, but not written (make golden removes it)"
    elif ! cmp -s "$expected/$file" "$actual/$file"; then
        fail "$file differs from expected/$file (- expected, + written):"
        diff -u --text "$expected/$file" "$actual/$file" | tail -n +3 | head -40 | cat -v
    fi
done <"$scratch/files"
if [[ $failed -ne 0 ]]; then
    echo "If the change is meant: make golden, then review git diff -- tests/golden/expected"
fi
exit $failed
