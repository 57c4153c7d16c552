#!/usr/bin/env bash
# Runs every fuzz target in the bin directory for a bounded time each.
# Usage: tests/fuzz/run_all.sh BIN_DIR SECONDS
# Seed inputs are taken from tests/fuzz/corpus/<target>/ when present; new
# inputs go to a scratch corpus, so the repository is never written to.
# Fails when a target finds a crash, a leak or a timeout (or none was built).
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 BIN_DIR SECONDS" >&2
    exit 2
fi
bin_dir=$1
seconds=$2
corpus_root="$(cd "$(dirname "$0")" && pwd)/corpus"
work=$(mktemp -d "${TMPDIR:-/tmp}/quellon-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
targets=("$bin_dir"/fuzz_*)
if [[ ${#targets[@]} -eq 0 ]]; then
    echo "no fuzz targets in $bin_dir" >&2
    exit 1
fi

# The targets run side by side, as many at once as there are cores: each is
# one thread for a bounded time, so the whole run takes about SECONDS per
# round of cores instead of SECONDS per target. Each target's output goes to
# its own log, shown whole after it ends, so the lines do not mix.
jobs=$(nproc 2>/dev/null || echo 2)
run_target() {
    local target=$1 name scratch artifacts
    name=$(basename "$target")
    scratch="$work/$name"
    artifacts="$work/artifacts-$name"
    mkdir -p "$scratch" "$artifacts"
    local corpora=("$scratch")
    [[ -d $corpus_root/$name ]] && corpora+=("$corpus_root/$name")
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "${corpora[@]}" \
        > "$work/$name.log" 2>&1; then
        # Keep the reproducer where it can be found after the run.
        local keep="${bin_dir}/fuzz-artifacts/$name"
        mkdir -p "$keep"
        cp -r "$artifacts"/. "$keep"/ 2>/dev/null || true
        touch "$work/$name.failed"
    fi
}

names=()
for target in "${targets[@]}"; do
    [[ -x $target && -f $target ]] || continue
    while (( $(jobs -rp | wc -l) >= jobs )); do
        wait -n || true
    done
    names+=("$(basename "$target")")
    echo "=== $(basename "$target"): ${seconds}s"
    run_target "$target" &
done
wait

failed=()
for name in "${names[@]}"; do
    if [[ -f $work/$name.failed ]]; then
        failed+=("$name")
        echo "*** $name failed; reproducers in ${bin_dir}/fuzz-artifacts/$name" >&2
        tail -n 60 "$work/$name.log" >&2
    else
        echo "--- $name: $(grep -E '^(Done|stat::number_of_executed_units)' "$work/$name.log" | tr '\n' ' ')"
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz targets that failed: ${failed[*]}" >&2
    exit 1
fi
echo "all fuzz targets ran ${seconds}s without a failure"
