#!/usr/bin/env bash
# tools/check_layers.sh on small source trees of its own: a tree that keeps to
# the layers passes; each kind of wrong include fails, naming file and line,
# and units that include each other round a loop fail, naming the units.
set -euo pipefail
check=${1:?usage: $0 CHECK_LAYERS_SCRIPT}
work=$(mktemp -d "${TMPDIR:-/tmp}/quellon-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A tree with one file per layer, each including the layer below it.
make_tree() {
    local root=$1
    rm -rf "$root"
    mkdir -p "$root"/core/{text,files,config,events,view,device,session} \
             "$root"/gui/{kit,view,device,app} "$root"/cli
    echo '#pragma once' > "$root/core/text/t.h"
    printf '#include "core/text/t.h"\n#include <string>\n' > "$root/core/files/f.h"
    printf '#include "core/files/f.h"\n' > "$root/core/config/c.h"
    printf '#include "core/config/c.h"\n' > "$root/core/events/e.h"
    printf '#include "core/events/e.h"\n' > "$root/core/view/v.h"
    printf '#include "core/events/e.h"\n' > "$root/core/device/d.h"
    printf '#include "core/view/v.h"\n#include "core/device/d.h"\n' > "$root/core/session/s.h"
    printf '#include "core/session/s.h"\n#include <QString>\n' > "$root/gui/kit/k.h"
    printf '#include "gui/kit/k.h"\n' > "$root/gui/view/gv.h"
    printf '#include "gui/kit/k.h"\n' > "$root/gui/device/gd.h"
    printf '#include "gui/view/gv.h"\n#include "gui/device/gd.h"\n' > "$root/gui/app/a.h"
    printf '#include "gui/app/a.h"\n' > "$root/gui/main.cpp"
    printf '#include "core/session/s.h"\n' > "$root/cli/main.cpp"
}

failed=0
expect() {
    local name=$1 status=$2 pattern=$3 output
    set +e
    output=$(bash "$check" "$work/src" 2>&1)
    local got=$?
    set -e
    if [[ $got -ne $status || $output != *"$pattern"* ]]; then
        echo "FAILED: $name (status $got, expected $status; output: $output)" >&2
        failed=1
    else
        echo "ok: $name"
    fi
}

make_tree "$work/src"
expect "a tree in layers" 0 "every include keeps to the layers"

# A unit's own header and source include each other's names freely, and a
# unit that two others include is no loop.
make_tree "$work/src"
printf '#include "core/events/e.h"\n' > "$work/src/core/events/e.cpp"
printf '#include "core/events/e.h"\n' > "$work/src/core/events/f.h"
printf '#include "core/events/e.h"\n#include "core/events/f.h"\n' > "$work/src/core/events/g.cpp"
expect "a header and its source, a unit included twice" 0 "no units include each other"

# Two units of a layer that include each other, directly or through a
# third: the loop is named, in any of its orders.
make_tree "$work/src"
printf '#include "cli/fleet.h"\n' > "$work/src/cli/fetch.cpp"
printf '#include "cli/fetch.h"\n' > "$work/src/cli/fleet.h"
expect "two units that include each other" 1 "round a loop:"
if [[ $(bash "$check" "$work/src" 2>&1) != *"cli/fetch"*"cli/fleet"* &&
      $(bash "$check" "$work/src" 2>&1) != *"cli/fleet"*"cli/fetch"* ]]; then
    echo "FAILED: the loop names both units" >&2
    failed=1
fi
make_tree "$work/src"
printf '#include "core/view/w.h"\n' > "$work/src/core/view/u.cpp"
printf '#include "core/view/x.h"\n' > "$work/src/core/view/w.h"
printf '#include "core/view/u.h"\n' > "$work/src/core/view/x.cpp"
expect "three units round a loop" 1 "round a loop:"

cases=(
    "core/text/t.h|#include \"core/events/e.h\"|core/text/t.h:2: core/text includes \"core/events/e.h\" of core/events"
    "core/events/e.h|#include \"core/view/v.h\"|core/events/e.h:2: core/events includes \"core/view/v.h\""
    "core/view/v.h|#include \"core/device/d.h\"|core/view/v.h:2: core/view includes \"core/device/d.h\""
    "core/config/c.h|#include \"gui/kit/k.h\"|core/config/c.h:2: core/config includes \"gui/kit/k.h\""
    "core/events/e.h|#include <QString>|core/events/e.h:2: the core includes the toolkit header <QString>"
    "core/files/f.h|#  include <QtCore/QFile>|the core includes the toolkit header"
    "gui/view/gv.h|#include \"gui/device/gd.h\"|gui/view/gv.h:2: gui/view includes \"gui/device/gd.h\""
    "gui/kit/k.h|#include \"gui/app/a.h\"|gui/kit/k.h:3: gui/kit includes \"gui/app/a.h\""
    "cli/main.cpp|#include \"gui/kit/k.h\"|cli/main.cpp:2: cli includes \"gui/kit/k.h\""
    "core/session/s.h|#include \"e.h\"|core/session/s.h:3: \"e.h\" is not spelled from src/"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file line pattern <<< "$entry"
    make_tree "$work/src"
    echo "$line" >> "$work/src/$file"
    expect "$file: $line" 1 "$pattern"
done

exit $failed
