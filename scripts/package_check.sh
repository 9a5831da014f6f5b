#!/usr/bin/env bash
# Builds the Debian package from the release preset as the README shows, and
# checks it the way a school's technician and Debian's own packages of small
# games would have it:
# - lintian --pedantic -I with no tag left but the overrides, each with its
#   reason, for the package and its debug symbols;
# - every mode in the package, the debug symbols and the web zip, also when
#   built once more under umask 077 (build-release-umask077/, build-web-umask077/);
# - xz-compressed members, the programs built -O2 -g and stripped, their
#   symbols in the -dbgsym package;
# - the menu entry and the metainfo valid, with their Turkish texts, no
#   made-up web address, the entry's window class that of the real window;
# - the manual pages rendered in the C and tr_TR.UTF-8 locales without a
#   warning, the documentation README with the class folder and error table;
# - each unpacked program's -h, --version and wrong argument, and a short
#   lesson in tmux.
#   bash scripts/package_check.sh      (leaves build-release/zafirek2_<version>_<arch>.deb)
# A tool that is missing fails under CI=true and skips its check otherwise.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${JOBS:-$(nproc)}"
arch=$(dpkg --print-architecture)

fail() { echo "FAIL: $*"; exit 1; }
# have TOOL PACKAGE: the tool is there; else a skip, or a failure in CI.
have() {
    command -v "$1" >/dev/null && return 0
    [ "${CI:-}" = true ] && fail "$1 is not installed (Debian package $2)"
    echo "SKIP: $1 is not installed (Debian package $2)"
    return 1
}

scratch=$(mktemp -d /tmp/zafirek-deb.XXXXXX)
xvfb_pid="" app_pid=""
cleanup() {
    for pid in $app_pid $xvfb_pid; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

# build_package BUILD_DIR: the release preset into BUILD_DIR, then cpack.
build_package() {
    cmake --preset release -B "$1" >/dev/null
    cmake --build "$1" -j"$jobs"
    rm -f "$1"/zafirek2_*.deb "$1"/zafirek2-dbgsym_*.ddeb
    (cd "$1" && cpack -G DEB >/dev/null)
}

# check_modes WHAT [MODES]: `ls -l`-like lines on standard input; every
# folder 0755, every file 0644 or 0755 (or only those of MODES, an ERE).
check_modes() {
    local bad
    bad=$(grep -Ev "^(${2:-drwxr-xr-x|-rw-r--r--|-rwxr-xr-x|lrwxrwxrwx}) " || true)
    [ -z "$bad" ] || fail "$1: modes other than 0755 and 0644:"$'\n'"$bad"
}
check_package_modes() {  # check_package_modes PACKAGE
    local listing
    listing=$(dpkg-deb -c "$1")
    check_modes "$1" <<<"$listing"
    ! grep -v ' root/root ' <<<"$listing" || fail "$1: files not owned by root"
    check_modes "$1 (control)" < <(dpkg-deb --ctrl-tarfile "$1" | tar tv)
    [ "$(ar t "$1" | tr '\n' ' ')" = "debian-binary control.tar.xz data.tar.xz " ] ||
        fail "$1: members $(ar t "$1" | tr '\n' ' '), not xz-compressed"
}

build_package build-release
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-release/CMakeCache.txt)
deb=build-release/zafirek2_${version}_${arch}.deb
ddeb=build-release/zafirek2-dbgsym_${version}_${arch}.ddeb
[ -f "$deb" ] || fail "no $deb: $(ls build-release/*.deb)"
[ -f "$ddeb" ] || fail "no debug-symbols package $ddeb"
echo "package: $deb and $ddeb"
dpkg-deb -f "$deb" Depends
check_package_modes "$deb"
check_package_modes "$ddeb"
homepage=$(dpkg-deb -f "$deb" Homepage)
! grep -Eiq 'example\.(org|com|net)' <<<"$homepage" || fail "the package's Homepage is made up: $homepage"
dpkg-deb -f "$deb" Description | grep -q zafirek2-report || fail "the package's description leaves out zafirek2-report"

# Every tag is a failure unless an override with its reason hides it.
lintian_out=$(lintian --pedantic -I --fail-on none "$deb" "$ddeb" 2>"$scratch/lintian.err") ||
    fail "lintian could not check the packages: $(cat "$scratch/lintian.err")"
tags=$(grep -E '^[A-Z]: ' <<<"$lintian_out" | grep -v '^N: ' || true)
[ -z "$tags" ] || fail "lintian tags without an override:"$'\n'"$tags"
overrides=packaging/debian/zafirek2.lintian-overrides
awk '/^#/ { reason = 1; next } /^[[:space:]]*$/ { reason = 0; next }
     { if (!reason) { print "no reason above: " $0; bad = 1 } }
     END { exit bad }' "$overrides" || fail "$overrides: an override without its reason"
echo "lintian --pedantic -I: no tags but $(grep -c '^[^#]' "$overrides") override(s) with reasons"

# The same once more under umask 077: nothing in the package may follow it.
(umask 077 && build_package build-release-umask077)
for package in build-release-umask077/zafirek2_*.deb build-release-umask077/zafirek2-dbgsym_*.ddeb; do
    check_package_modes "$package"
done
echo "modes: every folder 0755, every file 0644 or 0755, also built under umask 077"
if have emcmake emscripten && have zipinfo unzip; then
    (
        umask 077
        emcmake cmake -S . -B build-web-umask077 -DCMAKE_BUILD_TYPE=Release >/dev/null
        cmake --build build-web-umask077 -j"$jobs" --target web_zip >/dev/null
    )
    zip=build-web-umask077/zafirek2-web-${version}.zip
    # Nothing in it is a program to run: every file 0644.
    zipinfo -l "$zip" | grep -E '^[-dl][-rwx]{9} ' | check_modes "$zip" 'drwxr-xr-x|-rw-r--r--'
    top=zafirek2-web-$version
    unzip -l "$zip" "$top/COPYING.txt" >/dev/null || fail "$zip holds no licence"
    unzip -p "$zip" "$top/COPYING.txt" | tr -d '\r' | cmp -s - COPYING || fail "$zip: COPYING.txt is not COPYING"
    for text in README.txt COPYING.txt; do
        lines=$(unzip -p "$zip" "$top/$text" | wc -l)
        crlf=$(unzip -p "$zip" "$top/$text" | grep -c $'\r$' || true)
        [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "$zip: $text has $crlf CR LF ends in $lines lines"
    done
    unzip -p "$zip" "$top/README.txt" | grep -q 'COPYING.txt' || fail "$zip: the README does not name the licence"
    echo "web zip: modes 0755 and 0644 under umask 077, README and licence with CR LF"
fi

# The licence: Debian's own text of the GPL, version 3.
if [ -f /usr/share/common-licenses/GPL-3 ]; then
    cmp -s COPYING /usr/share/common-licenses/GPL-3 || fail "COPYING is not the GPL-3 text"
fi

tree=$scratch/root
dpkg-deb -x "$deb" "$tree"
doc=$tree/usr/share/doc/zafirek2
grep -q '^Source: ' "$doc/copyright" || fail "the copyright file has no Source:"

# The programs: -O2 -g, stripped, their symbols in the -dbgsym package.
symbols=$scratch/dbgsym
dpkg-deb -x "$ddeb" "$symbols"
for program in zafirek2 zafirek2-term zafirek2-report; do
    binary=$tree/usr/bin/$program
    ! readelf -S -W "$binary" | grep -Eq ' \.(debug_info|symtab|comment|note) ' ||
        fail "$program is not stripped as dh_strip would"
    id=$(readelf -n "$binary" | sed -n 's/.*Build ID: //p')
    debug=$symbols/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    [ -f "$debug" ] || fail "no debug symbols for $program ($id)"
    readelf --debug-dump=info "$debug" >"$scratch/dwarf.txt" 2>/dev/null || fail "$debug: no DWARF"
    producer=$(grep -m1 DW_AT_producer "$scratch/dwarf.txt") || fail "$debug: no DWARF"
    grep -q -- ' -g .*-O2\| -O2 .*-g ' <<<"$producer" || fail "$program not built -O2 -g: $producer"
    ! grep DW_AT_comp_dir "$scratch/dwarf.txt" | grep -qF "$root" ||
        fail "$program's symbols name the source folder $root"
done
echo "programs: -O2 -g, stripped, symbols by build id in the -dbgsym package"

app_id=$(basename "$(ls "$tree"/usr/share/applications/*.desktop)" .desktop)
entry=$tree/usr/share/applications/$app_id.desktop
metainfo=$tree/usr/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$entry" || fail "desktop-file-validate"
for key in 'Name\[tr\]' 'GenericName\[tr\]' 'Comment\[tr\]' 'Keywords\[tr\]' StartupWMClass StartupNotify; do
    grep -q "^$key=." "$entry" || fail "the menu entry has no $key"
done
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
for part in '<summary xml:lang="tr">' '<p xml:lang="tr">' '<keyword xml:lang="tr">' \
    '<binary>zafirek2</binary>' '<binary>zafirek2-term</binary>' '<binary>zafirek2-report</binary>'; do
    grep -qF "$part" "$metainfo" || fail "the metainfo has no $part"
done
! grep -Eq 'https?://[^<"]*example\.(org|com|net)' "$metainfo" || fail "the metainfo points at a made-up address"
grep -q 'pgm-ctr' "$metainfo" || fail "the metainfo does not say what to give when reporting a problem"
echo "menu entry and metainfo valid, with Turkish texts and zafirek2-report"

# The documentation: the class folder recipe and the same error table as
# the README.
grep -q '/usr/local/share/applications/' "$doc/README" && grep -q '^  Path=' "$doc/README" ||
    fail "$doc/README lacks the class folder recipe"
readme_errors=$(sed -n 's/^| \([0-9][0-9]*\) |.*/\1/p' README.md | sed -n '1,/^76$/p' | tr '\n' ' ')
doc_errors=$(sed -n 's/^  \([0-9][0-9]*\)  .*/\1/p' "$doc/README" | sed -n '1,/^76$/p' | tr '\n' ' ')
[ -n "$readme_errors" ] && [ "$readme_errors" = "$doc_errors" ] ||
    fail "$doc/README lists errors '$doc_errors', the README '$readme_errors'"

# The manual pages, as man shows them in the POSIX locale and in Turkish.
locales=$scratch/locales
mkdir -p "$locales"
turkish=""
if have localedef locales && [ -f /usr/share/i18n/locales/tr_TR ]; then
    # Warnings about the locale source alone give a non-zero status.
    localedef -i tr_TR -f UTF-8 "$locales/tr_TR.UTF-8" 2>/dev/null || true
    [ -f "$locales/tr_TR.UTF-8/LC_CTYPE" ] || fail "localedef made no tr_TR.UTF-8"
    turkish=tr_TR.UTF-8
elif [ "${CI:-}" = true ]; then
    fail "no tr_TR locale source (Debian package locales)"
fi
for program in zafirek2 zafirek2-term zafirek2-report; do
    page=$tree/usr/share/man/man1/$program.1.gz
    for locale in C $turkish; do
        warnings=$(LOCPATH=$locales LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$scratch/page.txt") ||
            fail "man $program ($locale)"
        [ -z "$warnings" ] || fail "man $program warns in $locale: $warnings"
        for section in BUGS AUTHOR 'SEE ALSO'; do
            grep -q "^$section" "$scratch/page.txt" || fail "man $program has no $section ($locale)"
        done
        ! grep -q '(for example )' "$scratch/page.txt" || fail "man $program shows an empty example ($locale)"
    done
done
LC_ALL=C MANWIDTH=80 man -l "$tree/usr/share/man/man1/zafirek2.1.gz" 2>/dev/null |
    sed -n '/^SEE ALSO/,$p' | grep -q 'zafirek2-report(1)' || fail "zafirek2(1) SEE ALSO lacks zafirek2-report(1)"
echo "manual pages: no warning in C${turkish:+ and $turkish}"

# The unpacked programs' arguments: -h and --version answer on standard
# output; a wrong argument is named on standard error, with status 2.
for program in zafirek2 zafirek2-term zafirek2-report; do
    run=$tree/usr/bin/$program
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$run" --version </dev/null)
    [ "$out" = "$program (ZAFIREK-2) $version" ] || fail "unpacked $program --version: $out"
    out=$("$run" -h </dev/null 2>"$scratch/err") || fail "unpacked $program -h: status $?"
    grep -qi "usage: $program" <<<"$out" && [ ! -s "$scratch/err" ] ||
        fail "unpacked $program -h printed: $out $(cat "$scratch/err")"
    status=0
    "$run" --no-such-option </dev/null >"$scratch/out" 2>"$scratch/err" || status=$?
    [ "$status" = 2 ] || fail "unpacked $program --no-such-option: status $status, not 2"
    head -1 "$scratch/err" | grep -q -- "--no-such-option" ||
        fail "unpacked $program --no-such-option does not name it: $(head -1 "$scratch/err")"
    echo "unpacked $program: --version, -h; a wrong argument: $(head -1 "$scratch/err")"
done

# The window's class, as the X server has it, is the entry's StartupWMClass.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
if have Xvfb xvfb && have xdotool xdotool && have xprop x11-utils; then
    display_file=$scratch/display
    : >"$display_file"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    deadline=$((SECONDS + 60))
    until [ -s "$display_file" ]; do
        [ "$SECONDS" -lt "$deadline" ] && kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb: $(cat "$scratch/xvfb.log")"
        sleep 0.1
    done
    export DISPLAY=:$(cat "$display_file")
    mkdir "$scratch/home"
    (cd "$scratch/home" && exec "$tree/usr/bin/zafirek2") >/dev/null 2>&1 &
    app_pid=$!
    window=""
    # The display is this check's own, so the only window with the title is the program's.
    until window=$(timeout 5 xdotool search --name '^ZAFIREK-2$' 2>/dev/null | head -1) && [ -n "$window" ]; do
        [ "$SECONDS" -lt "$deadline" ] && kill -0 "$app_pid" 2>/dev/null || fail "the unpacked zafirek2 opened no window"
        sleep 0.1
    done
    class=$(xprop -id "$window" WM_CLASS)
    [ "$class" = "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" ] ||
        fail "the window's $class, the entry's StartupWMClass=$wm_class"
    echo "window class: $class, as the menu entry says"
    kill "$app_pid" && wait "$app_pid" 2>/dev/null || true
    kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null || true
    app_pid="" xvfb_pid=""
    unset DISPLAY
fi

bash tests/e2e/terminal/lesson_test.sh "$tree/usr/bin/zafirek2-term"
echo "unpacked zafirek2-term: a lesson in tmux passed"
