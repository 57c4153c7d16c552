#!/bin/bash
# The Debian package as a user gets it: unpacked into a temporary root
# (dpkg-deb -x, nothing installed on this machine), its programs run from the
# installed layout with the user's folders in temporary places, its desktop
# files validated, its manual pages rendered, and lintian over the package.
#
# Usage: check_package.sh PACKAGE.deb [BINDIR]
#   BINDIR: the build's program directory; the installed quellon-cli must
#   then show the sample as the portable one does.
# Needs dpkg, lintian, desktop-file-utils, appstream, man-db; every step is
# bounded in time.
set -u

deb=${1:?usage: check_package.sh PACKAGE.deb [BINDIR]}
portable_bin=${2-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
limit=120  # seconds for any one step

missing=
for tool in dpkg-deb lintian desktop-file-validate appstreamcli man timeout; do
    command -v "$tool" >/dev/null || missing+=" $tool"
done
if [[ -n $missing ]]; then
    echo "check_package.sh: missing$missing (make package installs them)" >&2
    exit 1
fi

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
    failed=$((failed + 1))
    printf 'FAIL: %s\n' "$1"
}
# expect NAME COMMAND...: the command succeeds within the limit; its output is shown if not.
expect() {
    local name=$1 output
    shift
    if output=$(timeout "$limit" "$@" 2>&1); then pass; else fail "$name"$'\n'"$output"; fi
}
same() {
    if [[ $2 == "$3" ]]; then pass; else fail "$1: expected [$3], got [$2]"; fi
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
user=$scratch/user
mkdir -p "$root" "$user/home" "$user/runtime"
chmod 700 "$user/runtime"

expect "dpkg-deb -x" dpkg-deb -x "$deb" "$root"
usr=$root/usr
version=$(dpkg-deb -f "$deb" Version)
same "package name" "$(dpkg-deb -f "$deb" Package)" orvanel
same "file name" "$(basename "$deb")" "orvanel_${version}_$(dpkg-deb -f "$deb" Architecture).deb"
for field in Maintainer Description Section Depends; do
    if [[ -n $(dpkg-deb -f "$deb" "$field") ]]; then pass; else fail "control field $field missing"; fi
done
# Nothing of the build's tests or tools.
same "installed programs" "$(ls "$usr/bin" | tr '\n' ' ')" "quellon quellon-cli "

# The user's environment: folders of this run's own, no catalogue named.
as_user() {
    env -u QUELLON_CATALOG -u QUELLON_FTP_PASSWORD -u DISPLAY -u WAYLAND_DISPLAY \
        HOME="$user/home" XDG_DATA_HOME="$user/data" XDG_CONFIG_HOME="$user/config" \
        XDG_CACHE_HOME="$user/cache" XDG_RUNTIME_DIR="$user/runtime" "$@"
}

# The command-line tool from the installed layout.
same "quellon-cli --version" "$(as_user timeout "$limit" "$usr/bin/quellon-cli" --version)" \
    "quellon-cli (Orvanel) $version"
sample=$usr/share/quellon/sample/Sample_AR.bin
shown=$(as_user timeout "$limit" "$usr/bin/quellon-cli" show "$sample" 2>"$scratch/show.err")
status=$?
same "quellon-cli show of the installed sample" "$status" 0
# The installed catalogue is found: no warning, the texts are there.
same "quellon-cli show: standard error" "$(cat "$scratch/show.err")" ""
if [[ $shown == *"Events : "* && $(grep -c . <<<"$shown") -gt 10 ]]; then pass; else
    fail "quellon-cli show printed: $shown"
fi
if [[ -n $portable_bin ]]; then
    # The same rows as the build tree's program with its catalogue beside it
    # (the first line holds the load time).
    portable=$(timeout "$limit" "$portable_bin/quellon-cli" show "$portable_bin/sample/Sample_AR.bin")
    same "installed and portable show the same" "$(tail -n +2 <<<"$shown")" "$(tail -n +2 <<<"$portable")"
fi
# The installed catalogue and its German files, as catalog check reads them.
checked=$(as_user timeout "$limit" "$usr/bin/quellon-cli" catalog check --language de 2>&1)
status=$?
same "quellon-cli catalog check of the installed catalogue" "$status" 0
same "quellon-cli catalog check: its line" "$checked" \
    "10 catalogue files, 84 codes checked: nothing to fix"
# A station's own class file, dropped into the user's catalogue.
mkdir -p "$user/data/quellon"
printf '[EventClass0]\r\n' >"$user/data/quellon/Class0.ini"
own=$(as_user timeout "$limit" "$usr/bin/quellon-cli" show "$sample" 2>&1)
if [[ $own != "$shown" && $own != *warning* ]]; then pass; else
    fail "the user's Class0.ini was not read"
fi
rm -r "$user/data/quellon"

# The desktop program: --help without a display, then offscreen on the
# installed sample until its list is filled; it ends as Exit ends it, so
# the settings are written, to the user's folder.
help=$(as_user timeout "$limit" "$usr/bin/quellon" --help 2>&1)
if [[ $help == "Usage: quellon [EVENTFILE]"* ]]; then pass; else fail "quellon --help: $help"; fi
started=$(as_user QT_QPA_PLATFORM=offscreen QUELLON_QUIT_AFTER_LOAD=1 \
    timeout "$limit" "$usr/bin/quellon" "$sample" 2>&1)
status=$?
same "quellon on the sample: exit status" "$status" 0
if [[ $started =~ ^quellon:\ ([0-9]+)\ rows\ listed$ && ${BASH_REMATCH[1]} -gt 0 ]]; then pass; else
    fail "quellon on the sample printed: $started"
fi
settings=$user/config/quellon/quellon.ini
if [[ -f $settings ]] && grep -q '^\[Setting\]' "$settings"; then pass; else
    fail "no settings written to $settings"
fi
same "settings file mode" "$(stat -c %a "$settings" 2>/dev/null)" 600
same "settings folder mode" "$(stat -c %a "$user/config/quellon" 2>/dev/null)" 700
same "nothing written beside the program" "$(ls "$usr/bin" | tr '\n' ' ')" "quellon quellon-cli "
# German, as Options -> Language leaves it for the next start: the translation
# and the guide beside the help, and the program starts with them.
for file in translations/quellon_de.qm help/index.html help/de/index.html; do
    if [[ -s $usr/share/quellon/$file ]]; then pass; else fail "share/quellon/$file missing"; fi
done
printf '[Desktop]\r\nLanguage=de\r\n' >"$settings"
started=$(as_user QT_QPA_PLATFORM=offscreen QUELLON_QUIT_AFTER_LOAD=1 \
    timeout "$limit" "$usr/bin/quellon" "$sample" 2>&1)
same "quellon in German on the sample: exit status" "$?" 0
if [[ $started =~ ^quellon:\ ([0-9]+)\ rows\ listed$ ]]; then pass; else
    fail "quellon in German on the sample printed: $started"
fi
if grep -q '^Language=de' "$settings"; then pass; else fail "the language was not kept"; fi

# The desktop's files as the desktop reads them.
desktop_output=$(desktop-file-validate "$usr/share/applications/quellon.desktop" 2>&1)
same "desktop-file-validate" "$desktop_output" ""
expect "appstreamcli validate" appstreamcli validate --no-net \
    "$usr/share/metainfo/org.orvanel.quellon.metainfo.xml"
expect "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$root"
for file in share/mime/packages/quellon.xml share/icons/hicolor/scalable/apps/quellon.svg \
    share/icons/hicolor/48x48/apps/quellon.png share/bash-completion/completions/quellon-cli; do
    if [[ -f $usr/$file ]]; then pass; else fail "$file missing"; fi
done

# The manual pages render and name every option.
expect "manual pages" bash "$here/man_test.sh" "$usr/share/man/man1" "$usr/bin"

# lintian: errors fail, warnings are shown.
# (As root it says so on every run: not a finding of the package.)
lintian_output=$(timeout 300 lintian "$deb" 2>&1)
status=$?
lintian_output=$(grep -v '^running with root privileges' <<<"$lintian_output")
[[ -n $lintian_output ]] && printf 'lintian:\n%s\n' "$lintian_output"
if [[ $status -eq 0 ]] && ! grep -q '^E: ' <<<"$lintian_output"; then pass; else
    fail "lintian reports errors (exit status $status)"
fi

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
