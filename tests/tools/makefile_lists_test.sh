#!/bin/bash
# Every list of the Makefile holds every word of the lists it names. A list
# made with := takes the value a name has at its own line: a name defined
# further down is empty there, and a fresh machine then never installs what
# that name lists (the developer's own machine has it, so nothing else
# notices).
#
# Usage: makefile_lists_test.sh MAKEFILE
set -u

makefile=${1:?usage: makefile_lists_test.sh MAKEFILE}
dir=$(dirname "$makefile")
failed=0

# value NAME: the words of NAME as make sees them once the Makefile is read.
value() {
    make -s --no-print-directory -C "$dir" -f "$(basename "$makefile")" \
        --eval "print-list-value: ; @echo \$($1)" print-list-value
}

# The lists (NAME_PACKAGES, NAME_TARGETS := ...) with their continuation lines joined.
definitions=$(sed -e ':a' -e '/\\$/N; s/\\\n//; ta' "$makefile" |
    grep -E '^[A-Z][A-Z0-9_]*_(PACKAGES|TARGETS) *:=')
[[ -n $definitions ]] || { echo "FAIL: no list found in $makefile"; exit 1; }

checked=0
while IFS= read -r line; do
    name=${line%%:=*}
    name=${name%% *}
    named=$(grep -oE '\$\([A-Z][A-Z0-9_]*\)' <<<"${line#*:=}" | tr -d '$()' | sort -u)
    [[ -n $named ]] || continue
    own=" $(value "$name") "
    for part in $named; do
        part_words=$(value "$part")
        if [[ -z $part_words ]]; then
            echo "FAIL: $name names $part, which is empty there"
            failed=1
            continue
        fi
        for word in $part_words; do
            if [[ $own != *" $word "* ]]; then
                echo "FAIL: $name lacks $word of $part (is $part defined after $name?)"
                failed=1
            fi
        done
        checked=$((checked + 1))
    done
done <<<"$definitions"

[[ $checked -gt 0 ]] || { echo "FAIL: no list names another"; exit 1; }
exit $failed
