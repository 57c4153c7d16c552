#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy on every source of src/ and tools/
# that the build compiles here, and on the headers under them, several files
# at a time. Fails on the first finding's run, after all have run; prints the
# findings and how long it took.
# Usage: tools/run_clang_tidy.sh [BUILD_DIR [JOBS]]
#   BUILD_DIR: a configured build with compile_commands.json (build/release);
#   JOBS: how many clang-tidy processes at once (the machine's cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/release}
jobs=${2:-$(nproc)}
tidy=${CLANG_TIDY:-clang-tidy-14}

database=$build/compile_commands.json
if [[ ! -f $database ]]; then
    echo "run_clang_tidy: no $database (configure first: cmake --preset release)" >&2
    exit 2
fi
command -v "$tidy" >/dev/null || {
    echo "run_clang_tidy: $tidy is not installed (Debian package clang-tidy-14)" >&2
    exit 2
}

# The sources the build compiles: the Windows-only ones are not among them,
# nor the generated ones of the build directory.
mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$database" |
    grep -E "^$root/(src|tools)/" | sort -u)
if [[ ${#files[@]} -eq 0 ]]; then
    echo "run_clang_tidy: no sources of src/ or tools/ in $database" >&2
    exit 2
fi

start=$(date +%s)
status=0
# -Wno-unknown-warning-option: the compile commands are GCC's, some of whose
# warning options clang does not know.
printf '%s\n' "${files[@]}" |
    xargs -P "$jobs" -n 4 "$tidy" -p "$build" --quiet \
        --header-filter="^$root/(src|tools)/" \
        --extra-arg=-Wno-unknown-warning-option 2> >(grep -v ' warnings\? generated\.$' >&2) ||
    status=$?
echo "clang-tidy: ${#files[@]} sources in $(($(date +%s) - start)) s on $jobs processes" >&2
exit $((status == 0 ? 0 : 1))
