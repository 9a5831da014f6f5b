#!/usr/bin/env bash
# Draws the program's icon and screenshot from its own title screen: the
# title as the unit tests dump it (the scripted host's PNG writer), the
# letters Z and 2 of "ZAFIREK-2" cut from it, framed by a line in the colour
# of the title's box. Writes, beside this script:
#   icons/hicolor/{48x48,256x256}/apps/zafirek2.png
#   icons/hicolor/scalable/apps/zafirek2.svg   (one square per lit pixel)
#   screenshots/title.png                      (the title screen, 960 x 600)
#   bash data/make_icons.sh [BUILD_DIR]        (default: build, with zafirek_tests built)
# Needs ImageMagick. Run it again after a change to the title screen or the font.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(realpath "${1:-$here/../build}")"
tests="$build/tests/zafirek_tests"
[ -x "$tests" ] || { echo "build zafirek_tests in $build first" >&2; exit 2; }
work=$(mktemp -d /tmp/zafirek-icons.XXXXXX)
trap 'rm -rf "$work"' EXIT

ZAFIREK_SCREEN_PNG_DIR="$work" "$tests" --gtest_filter='DriverTest.TitleScreenWaitsForCapitalS' >/dev/null
[ -s "$work/title.png" ] || { echo "the title screen was not dumped" >&2; exit 1; }

# The dump draws each pixel as 3 x 3; back to 320 x 200.
convert "$work/title.png" -sample 320x200! "$work/native.png"
cell() {  # cell ROW COLUMN OUT: the 8 x 8 cell of text row and column (1-based)
    convert "$work/native.png" -crop "8x8+$((($2 - 1) * 8))+$((($1 - 1) * 8))" +repage "$3"
}
cell 5 10 "$work/z.png"   # "ZAFIREK-2" starts in row 5, column 10
cell 5 18 "$work/2.png"
# The box's colour, read from its top line (row 3).
frame=$(convert "$work/native.png" -crop 1x1+160+20 -format '#%[hex:p{0,0}]' info:)
[ "$frame" != "#000000" ] || { echo "no box line where it was expected" >&2; exit 1; }

# 24 x 24: black, a one-pixel frame one pixel in, Z and 2 side by side in the middle.
convert -size 24x24 xc:black +antialias -fill none -stroke "$frame" -strokewidth 1 \
    -draw "rectangle 1,1 22,22" \
    "$work/z.png" -geometry +4+8 -composite \
    "$work/2.png" -geometry +12+8 -composite \
    -define png:color-type=2 "$work/icon24.png"

out="$here/icons/hicolor"
mkdir -p "$out/48x48/apps" "$out/256x256/apps" "$out/scalable/apps" "$here/screenshots"
png() {  # png CONVERT-ARGUMENTS... OUT: small and the same bytes on every run
    convert "${@:1:$#-1}" -strip -define png:compression-level=9 -define png:exclude-chunks=date,time "${!#}"
}
png "$work/icon24.png" -sample 200% "$out/48x48/apps/zafirek2.png"
# 256 is not a whole multiple of 24: 240 and a transparent margin of 8.
png "$work/icon24.png" -sample 1000% -alpha set -background none -gravity center -extent 256x256 \
    "$out/256x256/apps/zafirek2.png"
png "$work/title.png" "$here/screenshots/title.png"

{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 24 24" shape-rendering="crispEdges">'
    echo '  <title>ZAFIREK-2</title>'
    convert "$work/icon24.png" -depth 8 txt:- | awk -F'[ ,:]+' '
        NR > 1 {
            colour = ""
            for (i = 1; i <= NF; i++) if ($i ~ /^#[0-9A-F]+$/ && length($i) == 7) colour = $i
            if (colour == "") { print "unreadable pixel: " $0 > "/dev/stderr"; exit 1 }
            if (colour == "#000000") next
            printf "  <rect x=\"%d\" y=\"%d\" width=\"1\" height=\"1\" fill=\"%s\"/>\n", $1, $2, colour
        }
        BEGIN { print "  <rect width=\"24\" height=\"24\" fill=\"#000000\"/>" }'
    echo '</svg>'
} >"$out/scalable/apps/zafirek2.svg"
echo "icons and screenshot written under $here"
