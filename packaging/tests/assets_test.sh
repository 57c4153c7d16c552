#!/bin/bash
# The desktop integration files as the desktop reads them: the desktop entry
# and the AppStream metadata pass their validators (alone and installed side
# by side with the icons), the MIME type installed into a fresh MIME database
# names the station's event files and the names Save As proposes (and no other
# ".bin"), the three files agree on the type's name, and every icon PNG has
# the size of its folder.
#
# Needs desktop-file-utils, appstream, shared-mime-info, libglib2.0-bin (gio)
# and libxml2-utils (xmllint).
set -u

packaging=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
desktop=$packaging/quellon.desktop
mime=$packaging/quellon-mime.xml
metainfo=$packaging/org.orvanel.quellon.metainfo.xml
mime_type=application/x-rz5-event-history

missing=
for tool in desktop-file-validate appstreamcli update-mime-database gio xmllint; do
    command -v "$tool" >/dev/null || missing+=" $tool"
done
if [[ -n $missing ]]; then
    echo "assets_test.sh: missing$missing (apt-get install desktop-file-utils appstream" \
        "shared-mime-info libglib2.0-bin libxml2-utils)" >&2
    exit 1
fi

passed=0
failed=0
# expect NAME COMMAND...: the command succeeds; its output is shown if not.
expect() {
    local name=$1 output
    shift
    if output=$("$@" 2>&1); then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL: %s\n%s\n' "$name" "$output"
    fi
}
same() {
    if [[ $2 == "$3" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL: %s: expected [%s], got [%s]\n' "$1" "$3" "$2"
    fi
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Validators. appstreamcli would fetch the screenshot and the home page;
# the check stays offline.
validate_desktop() {
    local output
    output=$(desktop-file-validate "$1" 2>&1) || { echo "$output"; return 1; }
    # Hints are the validator's advice; none is wanted.
    [[ -z $output ]] || { echo "$output"; return 1; }
}
expect "desktop-file-validate quellon.desktop" validate_desktop "$desktop"
expect "appstreamcli validate" appstreamcli validate --no-net --pedantic "$metainfo"
for xml in "$mime" "$metainfo" "$packaging"/icons/*.svg; do
    expect "well-formed $(basename "$xml")" xmllint --noout "$xml"
done

# Installed side by side, as the package lays them out.
root=$scratch/root
mkdir -p "$root/usr/share/applications" "$root/usr/share/metainfo" \
    "$root/usr/share/icons/hicolor/scalable/apps" "$root/usr/share/mime/packages"
cp "$desktop" "$root/usr/share/applications/"
cp "$metainfo" "$root/usr/share/metainfo/"
cp -r "$packaging/icons/hicolor" "$root/usr/share/icons/"
cp "$packaging/icons/quellon.svg" "$root/usr/share/icons/hicolor/scalable/apps/"
cp "$mime" "$root/usr/share/mime/packages/"
expect "appstreamcli validate-tree" appstreamcli validate-tree --no-net --pedantic "$root"
expect "update-mime-database" update-mime-database "$root/usr/share/mime"

# The three files name one type, and the entry names the installed icon.
same "desktop entry MimeType" "$(sed -n 's/^MimeType=//p' "$desktop")" "$mime_type;"
same "MIME type" "$(xmllint --xpath 'string(//*[local-name()="mime-type"]/@type)' "$mime")" \
    "$mime_type"
same "metainfo mediatype" "$(xmllint --xpath 'string(//provides/mediatype)' "$metainfo")" \
    "$mime_type"
same "metainfo launchable" "$(xmllint --xpath 'string(//launchable)' "$metainfo")" \
    "$(basename "$desktop")"
icon=$(sed -n 's/^Icon=//p' "$desktop")
same "metainfo icon" "$(xmllint --xpath 'string(//icon)' "$metainfo")" "$icon"
same "scalable icon" "$(ls "$root/usr/share/icons/hicolor/scalable/apps")" "$icon.svg"

# Every hicolor size the theme asks for, each PNG of its folder's size.
png_size() { # WIDTHxHEIGHT from the PNG header
    od -An -tu1 -j16 -N8 "$1" |
        awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}
for size in 16 22 24 32 48 64 128 256; do
    png=$packaging/icons/hicolor/${size}x$size/apps/$icon.png
    if [[ -f $png ]]; then
        same "size of $size px icon" "$(png_size "$png")" "${size}x$size"
    else
        same "$size px icon" "missing" "$png"
    fi
done

# File names, as a file manager sees them through the new database. The
# files hold a valid header, so only the name can tell them apart.
files=$scratch/files
mkdir -p "$files"
type_of() {
    printf '\002\000\000\000\000\300\250\001\012\020\000\000\000\000\000\000' >"$files/$1"
    XDG_DATA_HOME=$root/usr/share XDG_DATA_DIRS=/usr/share \
        gio info -a standard::content-type "$files/$1" | sed -n 's/^ *standard::content-type: //p'
}
for name in Event.bin AllEventRam_ar.bin CpuEventRam_cr.bin SocEventRam_sr.bin \
    CpuEventFlash_cf.bin SocEventFlash_sf.bin event.BIN CPUEVENTFLASH_CF.BIN \
    192.168.1.10_AR_131015_1425.bin 10.0.0.2_CR_991231_2359.bin 172.16.0.1_SR_000101_0000.bin \
    192.168.0.7_CF_131015_1425.bin 192.168.0.7_SF_131015_1425.bin 0.0.0.0_xx_131015_1425.bin; do
    same "type of $name" "$(type_of "$name")" "$mime_type"
done
for name in firmware.bin Sample_AR.bin MyEvent.bin Event.bin.bak 192.168.1.10_AR_131015_1425.txt \
    192.168.1.10_QQ_131015_1425.bin 192.168.1.10_AR_1310_1425.bin host_AR_131015_1425.bin; do
    if [[ $(type_of "$name") == "$mime_type" ]]; then
        same "type of $name" "$mime_type" "another type"
    else
        passed=$((passed + 1))
    fi
done

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
