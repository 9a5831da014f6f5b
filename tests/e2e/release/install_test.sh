#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: every file in its standard place,
# the menu entry and the metainfo valid, the manual pages free of warnings,
# and the installed programs' --help, --version and misuse.
#   install_test.sh BUILD_DIR VERSION APP_ID PROGRAM...
# A tool that is missing fails the test under CI=true and skips it (77) otherwise.
set -euo pipefail
build=$1 version=$2 app_id=$3
shift 3
programs=("$@")
work=$(mktemp -d /tmp/zafirek-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
need() {  # need TOOL PACKAGE
    command -v "$1" >/dev/null && return 0
    [ "${CI:-}" = true ] && fail "$1 is not installed (Debian package $2)"
    echo "SKIP: $1 is not installed (Debian package $2)"
    exit 77
}
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need man man-db

# The English texts; the Turkish are asked for by name below.
export LC_ALL=C.UTF-8
unset LANGUAGE
prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }

expected=(
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/48x48/apps/zafirek2.png
    share/icons/hicolor/256x256/apps/zafirek2.png
    share/icons/hicolor/scalable/apps/zafirek2.svg
    share/doc/zafirek2/copyright
    share/doc/zafirek2/README
    share/doc/zafirek2/changelog.gz
    share/lintian/overrides/zafirek2
    share/locale/tr/LC_MESSAGES/zafirek2.mo
)
for program in "${programs[@]}"; do
    expected+=(bin/$program share/man/man1/$program.1.gz share/man/tr/man1/$program.1.gz)
done
for file in "${expected[@]}"; do
    [ -s "$prefix/$file" ] || fail "not installed: $file"
done
extra=$(cd "$prefix" && find . -type f | sed 's|^\./||' | grep -vxF -f <(printf '%s\n' "${expected[@]}")) || true
[ -z "$extra" ] || fail "installed but not expected: $extra"
for program in "${programs[@]}"; do
    [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
done

# The PNG header's width and height (bytes 16 to 23).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }
for size in 48x48 256x256; do
    got=$(png_size "$prefix/share/icons/hicolor/$size/apps/zafirek2.png")
    [ "$got" = "$size" ] || fail "the $size icon is $got"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/zafirek2.svg" || fail "the scalable icon is no SVG"

desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Education;Languages;' "$prefix/share/applications/$app_id.desktop" || fail "categories"
grep -qx 'Icon=zafirek2' "$prefix/share/applications/$app_id.desktop" || fail "icon name"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo has no release notes for $version"
zcat "$prefix/share/doc/zafirek2/changelog.gz" | head -1 | grep -q "^zafirek2 ($version)" ||
    fail "the changelog does not start with $version"

for program in "${programs[@]}"; do
    page=$prefix/share/man/man1/$program.1.gz
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >"$work/page.txt") || fail "man $program"
    [ -z "$warnings" ] || fail "man $program warns: $warnings"
    grep -q "ZAFIREK-2 $version" "$work/page.txt" || fail "the manual page of $program does not name $version"
    ! grep -q '(for example )' "$work/page.txt" || fail "the manual page of $program shows an empty example"
done

# The Turkish pages: man finds them by the locale, and they are Turkish.
. "$(dirname "$0")/../turkish_locale.sh"
(
    make_turkish_locale "$work/locales" >/dev/null
    for program in "${programs[@]}"; do
        warnings=$(MANPATH=$prefix/share/man MANWIDTH=80 man --warnings "$program" 2>&1 >"$work/page.txt") ||
            fail "man $program in Turkish"
        [ -z "$warnings" ] || fail "man $program warns in Turkish: $warnings"
        for section in AD KULLANIM AÇIKLAMA 'AYRICA BAKINIZ'; do
            grep -q "^$section" "$work/page.txt" || fail "man $program in Turkish has no $section"
        done
        grep -q "ZAFIREK-2 $version" "$work/page.txt" || fail "the Turkish page of $program does not name $version"
    done
) || exit 1

# --help (-h) and --version on standard output with status 0; anything else
# is named on standard error, then the usage, with status 2. Neither needs a
# display or a terminal.
for program in zafirek2 zafirek2-term; do
    run=$prefix/bin/$program
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$run" --version </dev/null 2>"$work/err") || fail "$program --version: status $?"
    [ "$out" = "$program (ZAFIREK-2) $version" ] || fail "$program --version printed '$out'"
    [ ! -s "$work/err" ] || fail "$program --version wrote to standard error"
    out=$("$run" --help </dev/null 2>"$work/err") || fail "$program --help: status $?"
    [ "$(head -1 <<<"$out")" = "Usage: $program [-h | --help | --version]" ] || fail "$program --help printed '$out'"
    [ ! -s "$work/err" ] || fail "$program --help wrote to standard error"
    short=$("$run" -h </dev/null 2>"$work/err") || fail "$program -h: status $?"
    [ "$short" = "$out" ] && [ ! -s "$work/err" ] || fail "$program -h is not --help"
    for bad in "--bogus|unknown option '--bogus'" "lesson|unexpected argument 'lesson'" \
        "--help --version|unexpected argument '--version' after --help"; do
        arguments=${bad%%|*} named="$program: ${bad#*|}"
        status=0
        # shellcheck disable=SC2086
        "$run" $arguments </dev/null >"$work/out" 2>"$work/err" || status=$?
        [ "$status" = 2 ] || fail "$program $arguments: status $status, not 2"
        [ ! -s "$work/out" ] || fail "$program $arguments wrote to standard output"
        [ "$(head -1 "$work/err")" = "$named" ] || fail "$program $arguments: the first line is not '$named': $(cat "$work/err")"
        [ "$(tail -n +2 "$work/err")" = "$out" ] || fail "$program $arguments: the usage does not follow"
    done
done
# The report tool takes folders and files as arguments, so only its --version.
out=$("$prefix/bin/zafirek2-report" --version </dev/null 2>"$work/err") || fail "zafirek2-report --version: status $?"
[ "$out" = "zafirek2-report (ZAFIREK-2) $version" ] || fail "zafirek2-report --version printed '$out'"
[ ! -s "$work/err" ] || fail "zafirek2-report --version wrote to standard error"
# The installed programs find the catalogues installed with them.
for program in "${programs[@]}"; do
    turkish=$(LC_ALL=C.UTF-8 LANGUAGE=tr "$prefix/bin/$program" --help </dev/null 2>&1) || true
    grep -qi '^kullanım' <<<"$turkish" || fail "$program --help with LANGUAGE=tr is not Turkish: $turkish"
done
echo "installed tree of ${#expected[@]} files checked"
