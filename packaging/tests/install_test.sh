#!/bin/bash
# "cmake --install" of the normal build lays out what the package holds: the
# programs, their files, and the manual pages and the changelog, which are
# made by the build itself (help2man is among what the build needs), not
# only by make package.
#
# Usage: install_test.sh BUILDDIR
set -u

build=${1:?usage: install_test.sh BUILDDIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
failed=0
fail() {
    failed=1
    printf 'FAIL: %s\n' "$1"
}

if ! output=$(cmake --install "$build" --prefix "$prefix" 2>&1); then
    fail "cmake --install: $output"
fi
for file in bin/quellon bin/quellon-cli \
    share/man/man1/quellon.1.gz share/man/man1/quellon-cli.1.gz \
    share/doc/orvanel/changelog.gz share/doc/orvanel/copyright \
    share/bash-completion/completions/quellon-cli \
    share/quellon/ClassId.ini share/quellon/sample/Sample_AR.bin \
    share/applications/quellon.desktop; do
    [[ -s $prefix/$file ]] || fail "not laid out: $file"
done
# The pages are those the build made from the programs, whole.
for page in quellon quellon-cli; do
    installed=$prefix/share/man/man1/$page.1.gz
    [[ -f $installed ]] || continue
    gzip -t "$installed" 2>/dev/null || fail "$page.1.gz is no whole gzip file"
    cmp -s "$installed" "$build/man/$page.1.gz" || fail "$page.1.gz differs from the build's"
    zcat "$installed" | grep -q '^\.TH' || fail "$page.1.gz holds no manual page"
done
exit $failed
