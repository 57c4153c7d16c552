#!/bin/bash
# The bash completion of quellon-cli, loaded as bash-completion loads it (by
# the command's name from a completions folder) and called as bash calls it:
# each case sets COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT as bash sets
# them for a line typed up to the cursor ("=" and ":" split words), runs the
# completion function and compares COMPREPLY with what bash should insert.
#
# Usage: completion_test.sh [QUELLON_CLI]
# Given the program, it also checks that the completion offers exactly the
# subcommands, options, arguments and --file values that the program's --help
# lists, so that a new option cannot be forgotten here.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
completion=$here/../completion/quellon-cli
program=${1-}

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
    failed=$((failed + 1))
    printf 'FAIL: %s\n' "$*"
}

bash_completion=${BASH_COMPLETION_SCRIPT:-/usr/share/bash-completion/bash_completion}
if [[ ! -r $bash_completion ]]; then
    echo "completion_test.sh: $bash_completion not found (apt-get install bash-completion)" >&2
    exit 1
fi
# shellcheck source=/dev/null
. "$bash_completion"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Loaded by name, as an installed completion is.
mkdir -p "$scratch/user/completions"
cp "$completion" "$scratch/user/completions/quellon-cli"
BASH_COMPLETION_USER_DIR=$scratch/user __load_completion quellon-cli
if [[ $(complete -p quellon-cli 2>/dev/null) == "complete -F _quellon_cli quellon-cli" ]]; then
    pass
else
    fail "bash-completion does not load the completion for quellon-cli by its name"
    echo "$passed passed, $failed failed"
    exit 1
fi

# Outside a real completion compopt cannot change anything; record what the
# completion asks for instead.
compopt_options=
compopt() { compopt_options+=" $*"; }

# COMP_WORDS as bash splits a line: at blanks, and a run of "=" or ":" is a
# word of its own.
split_line() {
    local line=$1 word='' i char
    COMP_WORDS=()
    for ((i = 0; i < ${#line}; i++)); do
        char=${line:i:1}
        if [[ $char == ' ' ]]; then
            [[ -n $word ]] && COMP_WORDS+=("$word")
            word=
        elif [[ $char == [=:] ]]; then
            if [[ -n $word && $word != *[=:] ]]; then
                COMP_WORDS+=("$word")
                word=
            fi
            word+=$char
        else
            if [[ $word == *[=:] ]]; then
                COMP_WORDS+=("$word")
                word=
            fi
            word+=$char
        fi
    done
    COMP_WORDS+=("$word")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
}

# The completions of LINE, sorted, one a line.
complete_line() {
    split_line "$1"
    COMPREPLY=()
    compopt_options=
    _quellon_cli quellon-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    [[ ${#COMPREPLY[@]} -eq 0 ]] || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

words() { printf '%s\n' "$@" | LC_ALL=C sort; }

# check FOLDER LINE EXPECTED [nospace]: in FOLDER, LINE completes to the
# words of EXPECTED; "nospace" when no blank may follow the completion.
check() {
    local folder=$1 line=$2 expected actual
    # shellcheck disable=SC2086
    expected=$(words $3)
    actual=$(cd "$folder" && complete_line "$line" && [[ $compopt_options == *nospace* ]] &&
        echo "(nospace)")
    [[ ${4-} == nospace ]] && expected+=$'\n(nospace)'
    expected=$(sed '/^$/d' <<<"$expected")
    if [[ $actual == "$expected" ]]; then
        pass
    else
        fail "'$line' in $(basename "$folder"): expected [${expected//$'\n'/ }], got [${actual//$'\n'/ }]"
    fi
}

mkdir -p "$scratch/events/sub" "$scratch/other"
touch "$scratch/events/Event.bin" "$scratch/events/CPU_CF.BIN" "$scratch/events/notes.txt"
touch "$scratch/other/history.dat"
events=$scratch/events
other=$scratch/other

modules=$(echo {1..16} all)
view_options="--help -h --columns --sep --address --event --priority --task --since --until --grep
    --regex --in --match-case --catalog"
priorities="Debug Info Warn Error Fatal Unknown"
columns="Cntr Date Time ms us Id Name Adr Prio Code Text Rep AddInfo"

# Subcommands and options.
check "$events" "quellon-cli " "show export stats report fetch diff watch catalog archive"
check "$events" "quellon-cli catalog " "check"
check "$events" "quellon-cli catalog check " "Event.bin CPU_CF.BIN sub"
check "$events" "quellon-cli catalog check --l" "--language"
check "$events" "quellon-cli catalog check Event.bin --catalog " "sub"
check "$events" "quellon-cli e" "export"
check "$events" "quellon-cli -" "-h --help --help-all --version"
check "$events" "quellon-cli show --p" "--priority"
check "$events" "quellon-cli export Event.bin -" \
    "$view_options --archive --station --csv --ascii --jsonl --tsv --sheet --zone --bookmarked
    --unacknowledged"
check "$events" "quellon-cli show Event.bin --color=" "auto always never"
check "$events" "quellon-cli stats Event.bin --in Text,A" "Text,Adr Text,AddInfo" nospace
check "$events" "quellon-cli stats Event.bin --jsonl " "- Event.bin CPU_CF.BIN notes.txt sub"
check "$events" "quellon-cli report Event.bin --h" "--help --html"
check "$events" "quellon-cli report Event.bin --since-file " "Event.bin CPU_CF.BIN sub"
check "$events" "quellon-cli fetch --" \
    "--help --host --port --user --file --output --hosts --output-dir --parallel --timeout --archive
    --forward --queue-limit --ca-file --zone"
check "$events" "quellon-cli fetch --host 10.0.0.2 --port 2121 --" \
    "--help --user --file --output --hosts --output-dir --parallel --timeout --archive
    --forward --queue-limit --ca-file --zone"
check "$events" "quellon-cli watch --" \
    "--help --host --port --user --file --interval --keep --count --jsonl --timeout --archive --columns --sep
    --address --event --priority --task --since --until --grep --regex --in --match-case
    --color --catalog --zone --forward --queue-limit --ca-file --metrics"
check "$events" "quellon-cli archive " "add stations station gaps check"
check "$events" "quellon-cli archive station plant.db 10.1.2.3 --" "--help --zone --no-zone --jsonl"
check "$events" "quellon-cli show Event.bin --z" "--zone"
check "$events" "quellon-cli diff Event.bin Event.bin --e" "--exit-code --event"
check "$events" "quellon-cli show Event.bin --address cpu:own --a" "--archive"

# Values that are one of a few words.
check "$events" "quellon-cli fetch --file " "AR CR SR CF SF"
check "$events" "quellon-cli fetch --file C" "CR CF"
check "$events" "quellon-cli fetch --file=S" "SR SF"
check "$events" "quellon-cli fetch --user " "anonymous"
check "$events" "quellon-cli fetch --host " ""
check "$events" "quellon-cli show Event.bin --sep " ""

# Comma-separated lists.
check "$events" "quellon-cli show Event.bin --priority " "$priorities" nospace
check "$events" "quellon-cli show Event.bin --priority Info,W" "Info,Warn" nospace
check "$events" "quellon-cli show Event.bin --priority Info,Warn," \
    "Info,Warn,Debug Info,Warn,Error Info,Warn,Fatal Info,Warn,Unknown" nospace
check "$events" "quellon-cli show Event.bin --priority=Error,F" "Error,Fatal" nospace
check "$events" "quellon-cli export Event.bin --columns " "all $columns" nospace
check "$events" "quellon-cli export Event.bin --columns Date,Time,A" "Date,Time,Adr Date,Time,AddInfo" \
    nospace
check "$events" "quellon-cli export Event.bin --columns Cntr,a" "" nospace

# The address filter, one level at a time; bash replaces only what follows
# the last colon.
check "$events" "quellon-cli show Event.bin --address " "cpu: module: signal: ethernet system"
check "$events" "quellon-cli show Event.bin --address m" "module:" nospace
check "$events" "quellon-cli show Event.bin --address cpu:" "own other all"
check "$events" "quellon-cli show Event.bin --address=cpu:o" "own other"
check "$events" "quellon-cli show Event.bin --address module:" "$modules"
check "$events" "quellon-cli show Event.bin --address module:1" "1 10 11 12 13 14 15 16"
check "$events" "quellon-cli show Event.bin --address signal:" "$(printf '%s: ' {1..16} all)"
check "$events" "quellon-cli show Event.bin --address signal:1" "1: 10: 11: 12: 13: 14: 15: 16:"
check "$events" "quellon-cli show Event.bin --address signal:16:" "$(echo {0..15} all)"
check "$events" "quellon-cli show Event.bin --address signal:all:1" "1 10 11 12 13 14 15"
check "$events" "quellon-cli show Event.bin --address e" "ethernet"

# What the user typed is never run.
# shellcheck disable=SC2016,SC2086
check "$events" 'quellon-cli show Event.bin --priority `touch${IFS}ran`,' \
    "$(printf '`touch${IFS}ran`,%s ' $priorities)" nospace
# shellcheck disable=SC2016
check "$events" 'quellon-cli show Event.bin --address signal:`touch${IFS}ran`:' ""
if [[ -e $events/ran ]]; then fail "a completion ran what was typed"; else pass; fi

# Files: event files (and folders) for the argument, any file where the
# folder has no event file, any file or "-" for an export.
check "$events" "quellon-cli show " "Event.bin CPU_CF.BIN sub"
check "$events" "quellon-cli show E" "Event.bin"
check "$other" "quellon-cli show " "history.dat"
check "$events" "quellon-cli show --sep , " "Event.bin CPU_CF.BIN sub"
check "$events" "quellon-cli export --csv - " "Event.bin CPU_CF.BIN sub"
check "$events" "quellon-cli show --columns=all " "Event.bin CPU_CF.BIN sub"
check "$events" "quellon-cli export Event.bin --csv " "- Event.bin CPU_CF.BIN notes.txt sub"
check "$events" "quellon-cli export Event.bin --ascii n" "notes.txt"
check "$events" "quellon-cli fetch --file AR --output " "Event.bin CPU_CF.BIN notes.txt sub"
# A catalogue directory: folders only.
check "$events" "quellon-cli show Event.bin --catalog " "sub"
check "$events" "quellon-cli fetch " \
    "--help -h --host --port --user --file --output --hosts --output-dir --parallel --timeout --archive
    --forward --queue-limit --ca-file --zone"
# Several event files for show, export and stats; two for diff.
check "$events" "quellon-cli show Event.bin " "Event.bin CPU_CF.BIN sub"
check "$events" "quellon-cli export Event.bin CPU_CF.BIN E" "Event.bin"
check "$events" "quellon-cli diff " "Event.bin CPU_CF.BIN sub"
check "$events" "quellon-cli diff Event.bin " "Event.bin CPU_CF.BIN sub"
check "$events" "quellon-cli diff Event.bin Event.bin --v" "--vanished"
check "$events" "quellon-cli fetch --hosts " "Event.bin CPU_CF.BIN notes.txt sub"
check "$events" "quellon-cli fetch --output-dir " "sub"
check "$events" "quellon-cli watch --keep " "sub"

# The table against the program's own --help.
# help_options HELP_TEXT: the option names a --help lists, one a line.
help_options() {
    sed -n '/^Options:/,/^[A-Z]/p' <<<"$1" | grep -oE '^  (-[a-z],)?--[a-z-]+' |
        sed -e 's/^  //' -e 's/,/\n/'
}
if [[ -n $program ]]; then
    if [[ ! -x $program ]]; then
        fail "$program is not a program"
    else
        help=$("$program" --help)
        listed=$(sed -n '/^Subcommands:/,/^$/p' <<<"$help" | grep -oE '^  [a-z][a-z-]*' |
            sed 's/^  //' | LC_ALL=C sort)
        offered=$(_quellon_cli_commands | LC_ALL=C sort)
        if [[ $listed == "$offered" ]]; then pass; else
            fail "subcommands: --help lists [${listed//$'\n'/ }], completion offers [${offered//$'\n'/ }]"
        fi
        table_options() { _quellon_cli_entries "$1" | awk '$1 != "ARG" { print $1 }' | LC_ALL=C sort; }
        listed=$(help_options "$help" | LC_ALL=C sort)
        offered=$(table_options -)
        if [[ $listed == "$offered" ]]; then pass; else
            fail "options: --help lists [${listed//$'\n'/ }], completion offers [${offered//$'\n'/ }]"
        fi
        # Every subcommand, and the subcommands of each (catalog.check).
        commands=$(for command in $(_quellon_cli_commands); do
            echo "$command"
            _quellon_cli_commands "$command" | sed "s/^/$command./"
        done)
        for command in $commands; do
            # shellcheck disable=SC2086
            help=$("$program" ${command//./ } --help)
            listed=$(sed -n '/^Subcommands:/,/^$/p' <<<"$help" | grep -oE '^  [a-z][a-z-]*' |
                sed 's/^  //' | LC_ALL=C sort)
            offered=$(_quellon_cli_commands "$command" | LC_ALL=C sort)
            if [[ $listed == "$offered" ]]; then pass; else
                fail "$command subcommands: --help lists [${listed//$'\n'/ }], completion offers [${offered//$'\n'/ }]"
            fi
            listed=$(help_options "$help" | LC_ALL=C sort)
            offered=$(table_options "$command")
            if [[ $listed == "$offered" ]]; then pass; else
                fail "$command options: --help lists [${listed//$'\n'/ }], completion offers [${offered//$'\n'/ }]"
            fi
            listed=$(sed -n '/^Positionals:/,/^$/p' <<<"$help" | grep -cE '^  [A-Z]')
            offered=$(_quellon_cli_entries "$command" | grep -c '^ARG ')
            if [[ $listed == "$offered" ]]; then pass; else
                fail "$command arguments: --help lists $listed, completion offers $offered"
            fi
            # Options whose --help names their values: TEXT:{A,B,C}.
            while read -r option values; do
                offered=$(_quellon_cli_entries "$command" | awk -v o="$option" '$1 == o { print $2 }')
                if [[ one:${values//,/|} == "$offered" ]]; then pass; else
                    fail "$command $option: --help lists {$values}, completion offers $offered"
                fi
            done < <(grep -oE '^  --[a-z-]+ [A-Z]+:\{[^}]*\}' <<<"$help" |
                sed -E 's/^  (--[a-z-]+) [A-Z]+:\{(.*)\}/\1 \2/')
        done
    fi
fi

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
