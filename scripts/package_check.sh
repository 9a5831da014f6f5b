#!/usr/bin/env bash
# Builds the Debian source package and its binary packages as a packager
# does, with dpkg-buildpackage -us -uc in a clean copy of the tree (what git
# would check out: the tracked files and the new ones it does not ignore),
# under umask 077, and checks them the way a school's technician and
# Debian's own packages of small games would have them:
# - lintian --pedantic -I -E with no tag left but the overrides, each with
#   its reason, for the source, the programs, their debug symbols and the
#   lab server's package;
# - every mode in the packages and the web zip, whatever the builder's umask;
# - xz-compressed members, the programs built -O2 -g with Debian's hardening
#   and stripped, their symbols in the -dbgsym package;
# - the menu entry and the metainfo valid, with their Turkish texts, no
#   made-up web address, the entry's window class that of the real window;
# - every manual page rendered in the C and tr_TR.UTF-8 locales without a
#   warning, the README.Debian files with the class folder and error table;
# - each unpacked program's -h, --version and wrong argument, and a short
#   lesson in tmux;
# - as root in CI (or with ZAFIREK_INSTALL_TEST=1): the packages installed,
#   a page saving through Apache with the configuration zafirek2-web
#   enabled, and purged again (tests/e2e/release/web_package_test.sh).
#   bash scripts/package_check.sh      (leaves the packages in build-deb/)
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

# The clean copy, then the packages beside it in build-deb/.
version=$(dpkg-parsechangelog -S Version)
debs=$root/build-deb
source=$debs/zafirek2-$version
rm -rf "$debs"
mkdir -p "$source"
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf - | tar -xf - -C "$source"
(
    cd "$source"
    umask 077
    dpkg-buildpackage -us -uc -j"$jobs" >"$debs/build.log" 2>&1
) || { tail -40 "$debs/build.log"; fail "dpkg-buildpackage (the whole log: $debs/build.log)"; }
deb=$debs/zafirek2_${version}_${arch}.deb
ddeb=$debs/zafirek2-dbgsym_${version}_${arch}.deb
web_deb=$debs/zafirek2-web_${version}_all.deb
for package in "$deb" "$ddeb" "$web_deb" "$debs/zafirek2_$version.dsc"; do
    [ -f "$package" ] || fail "dpkg-buildpackage made no $package: $(ls "$debs")"
done
echo "packages: $(cd "$debs" && ls ./*.deb ./*.dsc | tr '\n' ' ')"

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
for package in "$deb" "$ddeb" "$web_deb"; do
    check_package_modes "$package"
done
echo "modes: every folder 0755, every file 0644 or 0755, built under umask 077"
dpkg-deb -f "$deb" Depends
for package in "$deb" "$web_deb"; do
    homepage=$(dpkg-deb -f "$package" Homepage)
    ! grep -Eiq 'example\.(org|com|net)' <<<"$homepage" || fail "$package: the Homepage is made up: $homepage"
done
dpkg-deb -f "$deb" Description | grep -q zafirek2-report || fail "the package's description leaves out zafirek2-report"

# Every tag is a failure unless an override with its reason hides it; an
# override that hides nothing is a tag of its own.
lintian_out=$(lintian --pedantic -I -E --fail-on none "$debs/zafirek2_${version}_${arch}.changes" 2>"$scratch/lintian.err") ||
    fail "lintian could not check the packages: $(cat "$scratch/lintian.err")"
tags=$(grep -E '^[A-Z]: ' <<<"$lintian_out" | grep -v '^N: ' || true)
[ -z "$tags" ] || fail "lintian tags without an override:"$'\n'"$tags"
overrides=0
for file in debian/*lintian-overrides debian/source/lintian-overrides; do
    awk '/^#/ { reason = 1; next } /^[[:space:]]*$/ { reason = 0; next }
         { if (!reason) { print "no reason above: " $0; bad = 1 } }
         END { exit bad }' "$file" || fail "$file: an override without its reason"
    overrides=$((overrides + $(grep -c '^[^#]' "$file")))
done
echo "lintian --pedantic -I -E: no tags but $overrides override(s) with reasons"

# The web zip, from the same build: nothing in it is a program to run.
zip=$source/obj-web/zafirek2-web-${version}.zip
if have zipinfo unzip; then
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
zcat "$doc/changelog.gz" | head -1 | grep -q "^zafirek2 ($version)" || fail "the changelog does not start with $version"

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
    # dwz moves what the programs share into one file beside their own.
    readelf -z -p .debug_str -p .debug_line_str "$debug" "$symbols"/usr/lib/debug/.dwz/*/*.debug \
        >"$scratch/dwarf.txt" 2>/dev/null || true
    producer=$(grep -a -m1 'GNU C++' "$scratch/dwarf.txt") || fail "$debug: no DWARF producer"
    grep -q -- ' -g .*-O2\| -O2 .*-g ' <<<"$producer" || fail "$program not built -O2 -g: $producer"
    ! grep -aqF "$root" "$scratch/dwarf.txt" || fail "$program's symbols name the source folder $root"
done
# Control flow integrity needs a C library built for it, which Debian 12's is not.
if have hardening-check devscripts; then
    hardening-check --quiet --nocfprotection "$tree"/usr/bin/* ||
        fail "hardening-check: $(hardening-check --quiet --nocfprotection "$tree"/usr/bin/*)"
fi
echo "programs: -O2 -g, hardened, stripped, symbols by build id in the -dbgsym package"

# The entry's name stays zafirek2.desktop whatever the AppStream id, so the
# copies a lab made of it keep hiding it.
entry=$tree/usr/share/applications/zafirek2.desktop
metainfo=$(ls "$tree"/usr/share/metainfo/*.metainfo.xml)
[ -f "$entry" ] || fail "no menu entry zafirek2.desktop: $(ls "$tree"/usr/share/applications)"
grep -qF "<id>$(basename "$metainfo" .metainfo.xml)</id>" "$metainfo" || fail "the metainfo is not named after its id"
grep -qF '<launchable type="desktop-id">zafirek2.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch zafirek2.desktop"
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

# The documentation: the class folder recipe (web_package_test.sh runs it).
zcat -f "$doc"/README.Debian* >"$scratch/README.Debian"
grep -q 'mkdir -p ~/.local/share/applications' "$scratch/README.Debian" &&
    grep -q 'mkdir -p /usr/local/share/applications' "$scratch/README.Debian" &&
    grep -q 'Path=/srv/class-scores' "$scratch/README.Debian" || fail "$doc/README.Debian lacks the class folder recipe"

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
# Every page, its translations included; the English ones have every section.
pages=$(cd "$tree/usr/share/man" && find . -name '*.1.gz' | sed 's|^\./||' | sort)
for page in $pages; do
    for locale in C $turkish; do
        warnings=$(LOCPATH=$locales LC_ALL=$locale MANWIDTH=80 man --warnings -l "$tree/usr/share/man/$page" 2>&1 >"$scratch/page.txt") ||
            fail "man $page ($locale)"
        [ -z "$warnings" ] || fail "man $page warns in $locale: $warnings"
        ! grep -q '(for example )' "$scratch/page.txt" || fail "man $page shows an empty example ($locale)"
        [[ $page == man1/* ]] || continue
        for section in BUGS AUTHOR 'SEE ALSO'; do
            grep -q "^$section" "$scratch/page.txt" || fail "man $page has no $section ($locale)"
        done
    done
done
for program in zafirek2 zafirek2-term zafirek2-report; do
    grep -qx "man1/$program.1.gz" <<<"$pages" || fail "no manual page for $program"
done
LC_ALL=C MANWIDTH=80 man -l "$tree/usr/share/man/man1/zafirek2.1.gz" 2>/dev/null |
    sed -n '/^SEE ALSO/,$p' | grep -q 'zafirek2-report(1)' || fail "zafirek2(1) SEE ALSO lacks zafirek2-report(1)"
echo "manual pages: $(wc -w <<<"$pages"), no warning in C${turkish:+ and $turkish}"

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
    # The program's window by its process (_NET_WM_PID): its title's type
    # follows the locale, which xdotool's --name does not read in every one.
    until window=$(timeout 5 xdotool search --pid "$app_pid" 2>/dev/null | head -1) && [ -n "$window" ]; do
        [ "$SECONDS" -lt "$deadline" ] && kill -0 "$app_pid" 2>/dev/null || fail "the unpacked zafirek2 opened no window"
        sleep 0.1
    done
    title=$(xprop -id "$window" _NET_WM_NAME)
    [ "$title" = '_NET_WM_NAME(UTF8_STRING) = "ZAFIREK-2"' ] || fail "the window's title: $title"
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

# The lab server's package: the zip's page, and the configuration with the
# package's paths, none of the examples'.
web_tree=$scratch/web
dpkg-deb -x "$web_deb" "$web_tree"
diff <(cd "$web_tree/usr/share/zafirek2/web" && ls) <(unzip -Z1 "$zip" "zafirek2-web-$version/web/*" | grep -v '/$' | sed 's|.*/||' | sort) ||
    fail "the package's page is not the zip's"
! grep -rn '/srv/' "$web_tree/etc" || fail "the lab server's configuration names an example's folder"
for example in data/web/*nginx*; do
    [ ! -e "$example" ] || [ -s "$web_tree/etc/nginx/snippets/zafirek2-web.conf" ] ||
        fail "zafirek2-web has no nginx snippet from $example"
done
zcat -f "$web_tree"/usr/share/doc/zafirek2-web/README.Debian* | grep -q 'a2enmod dav_fs headers' ||
    fail "zafirek2-web's README.Debian does not enable WebDAV"
echo "zafirek2-web: the zip's page, the configuration with the package's paths"

# Installed as a technician would, and a page saving through the package's
# Apache configuration, with the tests' own copy of the browser scripts.
web_tests=$(echo "$source"/obj-*-linux-*/tests/e2e/web)
(cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
status=0
bash tests/e2e/release/web_package_test.sh "$debs" "$web_tests" "$web_tests/zafirek_screen_text" || status=$?
[ "$status" = 0 ] || [ "$status" = 77 ] || fail "the installed packages"
