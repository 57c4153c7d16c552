#!/bin/sh
# Renders the program icon's PNG sizes for the hicolor theme from the SVG
# drawings beside this script, into hicolor/<N>x<N>/apps/quellon.png.
# The PNGs are committed, so a build never needs a converter; run this after
# changing a drawing and commit the result.
#
# quellon.svg is the icon (and the scalable one installed); quellon-16.svg and
# quellon-24.svg are the same drawing laid on whole pixels for the small sizes,
# where the large drawing would blur. 22 px is the 24 px drawing without its
# transparent one-pixel margin.
#
# Needs rsvg-convert (Debian package librsvg2-bin).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "render-icons.sh: rsvg-convert not found (apt-get install librsvg2-bin)" >&2
    exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# render SOURCE SIZE
render() {
    target="$here/hicolor/$2x$2/apps"
    mkdir -p "$target"
    rsvg-convert --width "$2" --height "$2" --output "$scratch/quellon.png" "$1"
    mv "$scratch/quellon.png" "$target/quellon.png"
    echo "hicolor/$2x$2/apps/quellon.png"
}

sed -e 's/viewBox="0 0 24 24"/viewBox="1 1 22 22"/' \
    -e 's/width="24" height="24"/width="22" height="22"/' \
    "$here/quellon-24.svg" >"$scratch/quellon-22.svg"

render "$here/quellon-16.svg" 16
render "$scratch/quellon-22.svg" 22
render "$here/quellon-24.svg" 24
for size in 32 48 64 128 256; do
    render "$here/quellon.svg" "$size"
done
