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

failed=()
for target in "${targets[@]}"; do
    [[ -x $target && -f $target ]] || continue
    name=$(basename "$target")
    scratch="$work/$name"
    artifacts="$work/artifacts-$name"
    mkdir -p "$scratch" "$artifacts"
    corpora=("$scratch")
    [[ -d $corpus_root/$name ]] && corpora+=("$corpus_root/$name")
    echo "=== $name: ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "${corpora[@]}"; then
        failed+=("$name")
        # Keep the reproducer where it can be found after the run.
        keep="${bin_dir}/fuzz-artifacts/$name"
        mkdir -p "$keep"
        cp -r "$artifacts"/. "$keep"/ 2>/dev/null || true
        echo "*** $name failed; reproducers in $keep" >&2
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz targets that failed: ${failed[*]}" >&2
    exit 1
fi
echo "all fuzz targets ran ${seconds}s without a failure"
