#!/bin/bash
# The manual pages render without a warning and name every option the
# programs' --help lists (each subcommand's too), so a page made from an
# older program, or cut short, fails here.
#
# Usage: man_test.sh MANDIR BINDIR   (the pages quellon.1[.gz] and
#        quellon-cli.1[.gz] in MANDIR, the two programs in BINDIR)
# Needs man-db and groff-base.
set -u

man_dir=${1:?usage: man_test.sh MANDIR BINDIR}
bin_dir=${2:?usage: man_test.sh MANDIR BINDIR}
command -v man >/dev/null || { echo "man_test.sh: missing man (apt-get install man-db)" >&2; exit 1; }

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
    failed=$((failed + 1))
    printf 'FAIL: %s\n' "$1"
}

# page PROGRAM: the page's file, compressed or not.
page() {
    local file
    for file in "$man_dir/$1.1.gz" "$man_dir/$1.1"; do
        [[ -f $file ]] && { echo "$file"; return; }
    done
}

# The option names a --help text lists (-h, --help, --columns, ...).
options_of() {
    grep -oE '^ +(-[a-zA-Z], ?)?--[a-z][a-z-]*' <<<"$1" | sed -E 's/^ +//; s/, ?/\n/' | sort -u
}

for program in quellon quellon-cli; do
    file=$(page "$program")
    if [[ -z $file ]]; then
        fail "$program: no manual page in $man_dir"
        continue
    fi
    # Rendered as a user reads it; groff's complaints (bad requests, lines it
    # cannot break) go to standard error.
    rendered=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$file" 2>"$man_dir/$program.warnings")
    status=$?
    if [[ $status -eq 0 && -n $rendered && ! -s $man_dir/$program.warnings ]]; then pass; else
        fail "$program: man -l exits $status: $(cat "$man_dir/$program.warnings")"
    fi
    rm -f "$man_dir/$program.warnings"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "SEE ALSO"; do
        if grep -q "^$section\$" <<<"$rendered"; then pass; else fail "$program: no section $section"; fi
    done
    # man's own hyphens and its line breaks aside, every option stands in the page.
    flat=$(sed 's/‐/-/g' <<<"$rendered" | tr -s ' \n' ' ')
    help=$("$bin_dir/$program" --help)
    if [[ $program == quellon-cli ]]; then
        for command in $(sed -n '/^Subcommands:/,/^$/p' <<<"$help" | grep -oE '^  [a-z]+'); do
            help+=$'\n'$("$bin_dir/$program" "$command" --help)
            if [[ $flat == *" $command: "* ]]; then pass; else fail "$program: subcommand $command not in the page"; fi
        done
    fi
    for option in $(options_of "$help"); do
        if [[ $flat == *"$option"* ]]; then pass; else fail "$program: option $option not in the page"; fi
    done
    version=$("$bin_dir/$program" --version | grep -oE '[0-9]+(\.[0-9]+)+' | head -1)
    if [[ $flat == *"$version"* ]]; then pass; else fail "$program: version $version not in the page"; fi
done

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
