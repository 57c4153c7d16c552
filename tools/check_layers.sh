#!/usr/bin/env bash
# Fails when a source includes a layer above its own (or a neighbour on the
# same level), when an include is not spelled from src/, when the core
# includes a Qt header, or when units include each other round a loop (a
# unit is a header and its source, x.h and x.cpp: two that need each other
# can be read, tested and moved only together). Every source includes from
# the one root src/, so the compiler alone would take any of these; the
# build and CI run this instead.
# Usage: tools/check_layers.sh [SRC_DIR]   (default: the src/ beside tools/)
set -euo pipefail

src=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}
if [[ ! -d $src/core ]]; then
    echo "check_layers: no sources in $src" >&2
    exit 2
fi

# The layers each layer may include besides itself.
declare -A below=(
    [core/text]=""
    [core/files]="core/text"
    [core/config]="core/text core/files"
    [core/events]="core/text core/files core/config"
    [core/view]="core/text core/files core/config core/events"
    [core/device]="core/text core/files core/config core/events"
    [core/archive]="core/text core/files core/config core/events core/view core/device"
    [core/forward]="core/text core/files core/config core/events core/view core/device core/archive"
    [core/report]="core/text core/files core/config core/events core/view core/device core/archive"
    [core/session]="core/text core/files core/config core/events core/view core/device core/archive core/forward core/report"
    [cli]="core/text core/files core/config core/events core/view core/device core/archive core/forward core/report core/session"
    [gui/kit]="core/text core/files core/config core/events core/view core/device core/archive core/forward core/report core/session"
    [gui/view]="core/text core/files core/config core/events core/view core/device core/archive core/forward core/report core/session gui/kit"
    [gui/device]="core/text core/files core/config core/events core/view core/device core/archive core/forward core/report core/session gui/kit"
    [gui/app]="core/text core/files core/config core/events core/view core/device core/archive core/forward core/report core/session gui/kit gui/view gui/device"
)

# The layer of a path below src/ ("core/events/x.h" gives core/events);
# empty for a path in no layer.
layer_of() {
    case $1 in
        core/*/*) local rest=${1#core/}; echo "core/${rest%%/*}" ;;
        gui/*/*) local rest=${1#gui/}; echo "gui/${rest%%/*}" ;;
        gui/*) echo "gui/app" ;;  # the program's main() starts the application
        cli/*) echo "cli" ;;
        *) echo "" ;;
    esac
}

# Sets the variable $1 to the unit of the path $2: without .h, .cpp or .h.in
# (no subshell: it runs for every include).
unit_of() {
    local stem=${2%.in}
    stem=${stem%.h}
    printf -v "$1" '%s' "${stem%.cpp}"
}

failures=0
# "UNIT INCLUDED-UNIT" lines, for the loops.
dependencies=''
fail() {
    echo "$1" >&2
    failures=$((failures + 1))
}

while IFS= read -r -d '' file; do
    relative=${file#"$src"/}
    own=$(layer_of "$relative")
    if [[ -z $own || -z ${below[$own]+set} ]]; then
        fail "$relative: lies in no layer"
        continue
    fi
    allowed=" $own ${below[$own]} "
    unit_of unit "$relative"
    line=0
    while IFS= read -r text; do
        line=$((line + 1))
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            included=${BASH_REMATCH[1]}
            target=$(layer_of "$included")
            unit_of included_unit "$included"
            [[ $included_unit != "$unit" ]] && dependencies+="$unit $included_unit"$'\n'
            if [[ -z $target || -z ${below[$target]+set} ]]; then
                fail "$relative:$line: \"$included\" is not spelled from src/ (core/..., gui/..., cli/...)"
            elif [[ $allowed != *" $target "* ]]; then
                fail "$relative:$line: $own includes \"$included\" of $target, which is not below it"
            fi
        elif [[ $own == core/* && $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Qt|Q[A-Z])[^\>]*\> ]]; then
            fail "$relative:$line: the core includes the toolkit header ${text#*#include }"
        fi
    done < "$file"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) -print0 | sort -z)

# tsort breaks each loop it meets and names its units on standard error.
loop=''
while IFS= read -r text; do
    if [[ $text == *"input contains a loop:" ]]; then
        [[ -n $loop ]] && fail "units that include each other round a loop:$loop"
        loop=''
    elif [[ $text == tsort:\ * ]]; then
        loop+=" ${text#tsort: }"
    fi
done < <(printf '%s' "$dependencies" | tsort 2>&1 >/dev/null)
[[ -n $loop ]] && fail "units that include each other round a loop:$loop"

if ((failures > 0)); then
    echo "check_layers: $failures include(s) against the layers or round a loop (see docs/architecture.md)" >&2
    exit 1
fi
echo "check_layers: every include keeps to the layers, and no units include each other"
