#!/usr/bin/env bash
# The packages installed on this machine as a school's technician installs
# them: dpkg -i of zafirek2, its debugging symbols and zafirek2-web, the
# teacher's password set as README.Debian says, then a browser station's
# page saving through a real Apache with the configuration the package
# enabled (web_package_test.mjs), and dpkg --purge, which leaves the class's
# score files and nothing else.
#   web_package_test.sh PACKAGE_DIR WEB_TEST_DIR SCREEN_TEXT
# PACKAGE_DIR holds the .deb files, WEB_TEST_DIR the build's copy of
# tests/e2e/web with its node modules. It changes the system, so it runs as
# root under CI=true or with ZAFIREK_INSTALL_TEST=1, and is skipped (77)
# otherwise. The system's Apache service is never started or reloaded.
set -euo pipefail
debs=$1 web_tests=$2 screen_text=$3
fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "installing the packages needs root"
[ "${CI:-}" = true ] || [ "${ZAFIREK_INSTALL_TEST:-}" = 1 ] ||
    skip "it installs into this system: run it with ZAFIREK_INSTALL_TEST=1 (CI does)"
for tool in /usr/sbin/apache2 /usr/bin/htpasswd /usr/bin/desktop-file-validate; do
    [ -x "$tool" ] && continue
    [ "${CI:-}" = true ] && fail "$tool is missing (scripts/packages/release.txt)"
    skip "$tool is missing (scripts/packages/release.txt)"
done

# A lab's own installation and its class folder are never touched.
for package in zafirek2 zafirek2-web; do
    if dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q ' installed$' || [ -e /var/lib/zafirek2 ]; then
        [ "${CI:-}" = true ] && fail "zafirek2 is installed here already: the test installs and purges its own"
        skip "zafirek2 is installed here already: the test installs and purges its own"
    fi
done

work=$(mktemp -d /tmp/zafirek-web-package.XXXXXX)
chmod 755 "$work"
made_policy=""
made=()  # what the class folder recipe made on the system
cleanup() {
    dpkg --purge zafirek2-web zafirek2-dbgsym zafirek2 >/dev/null 2>&1 || true
    rm -rf /var/lib/zafirek2 "$work"
    for path in "${made[@]}"; do rm -rf "$path"; done
    [ -z "$made_policy" ] || rm -f /usr/sbin/policy-rc.d
}
trap cleanup EXIT

# The packages' scripts may reload the system's Apache: forbidden here, as
# in a container or a chroot.
if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d
    chmod 755 /usr/sbin/policy-rc.d
    made_policy=1
fi
status=0
/usr/sbin/policy-rc.d apache2 reload || status=$?
[ "$status" = 101 ] || fail "/usr/sbin/policy-rc.d lets the packages' scripts reload the system's Apache"

dpkg -i "$debs"/zafirek2_*.deb "$debs"/zafirek2-dbgsym_*.deb "$debs"/zafirek2-web_*_all.deb >"$work/dpkg.log" 2>&1 ||
    fail "dpkg -i: $(cat "$work/dpkg.log")"
version=$(dpkg-query -W -f '${Version}' zafirek2)
[ "$(zafirek2-report --version)" = "zafirek2-report (ZAFIREK-2) $version" ] || fail "the installed zafirek2-report"

# mode_of PATH: owner:group mode, as ls shows them.
mode_of() { stat -c '%U:%G %a' "$1"; }
[ "$(mode_of /var/lib/zafirek2/scores)" = "www-data:www-data 750" ] ||
    fail "the class folder is $(mode_of /var/lib/zafirek2/scores), not the web server's alone"
passwords=/etc/zafirek2/teachers.htpasswd
[ "$(mode_of $passwords)" = "root:www-data 640" ] && [ ! -s $passwords ] ||
    fail "$passwords: $(mode_of $passwords), $(wc -c <$passwords) bytes; not an empty file for the web server"
secret=/etc/zafirek2/session.conf
[ "$(mode_of $secret)" = "root:root 600" ] && grep -Eq '^AuthFormSitePassphrase [A-Za-z0-9]{40}$' $secret ||
    fail "$secret: $(mode_of $secret); not a random secret for root alone"
[ "$(mode_of /var/lib/zafirek2/sessions)" = "www-data:www-data 700" ] ||
    fail "the sign-ins' folder is $(mode_of /var/lib/zafirek2/sessions), not the web server's alone"
[ "$(readlink /etc/apache2/conf-enabled/zafirek2-web.conf)" = ../conf-available/zafirek2-web.conf ] ||
    fail "the package did not enable its Apache configuration (a2enconf)"
conffiles=$(dpkg-query -W -f '${Conffiles}' zafirek2-web)
nginx_files=""
[ ! -e /etc/nginx/snippets/zafirek2-web.conf ] || nginx_files="/etc/nginx/snippets/zafirek2-web.conf /etc/nginx/conf.d/zafirek2-web.conf"
for file in /etc/zafirek2/zafirek2-settings.json /etc/apache2/conf-available/zafirek2-web.conf $nginx_files; do
    grep -q " $file " <<<"$conffiles" || fail "$file is not a configuration file of the package"
done

# README.Debian's class folder recipe, run as it stands on this fresh
# system: for every user of the computer (as root, sudo left out), and for
# one user whose home has no ~/.local yet.
for path in /srv/class-scores /usr/local/share/applications/zafirek2.desktop /usr/local/share/applications; do
    [ -e "$path" ] || made=("$path" "${made[@]}")
done
zcat -f /usr/share/doc/zafirek2/README.Debian* | sed -n '/^For a class folder instead/,/^The last line/p' |
    sed -n 's/^  //p' | sed 's/^sudo //' >"$work/recipe.sh"
[ "$(wc -l <"$work/recipe.sh")" -ge 7 ] || fail "README.Debian's class folder recipe: $(cat "$work/recipe.sh")"
mkdir "$work/home"
HOME=$work/home bash -e "$work/recipe.sh" || fail "README.Debian's class folder recipe failed: $(cat "$work/recipe.sh")"
[ "$(stat -c %a /srv/class-scores)" = 1777 ] || fail "the recipe's class folder is $(stat -c %a /srv/class-scores)"
for copy in /usr/local/share/applications/zafirek2.desktop "$work/home/.local/share/applications/zafirek2.desktop"; do
    desktop-file-validate "$copy" || fail "the recipe's $copy is not valid"
    diff <(grep -v '^Exec=' /usr/share/applications/zafirek2.desktop) <(grep -v '^Exec=\|^Path=' "$copy") >/dev/null &&
        [ "$(grep -c '^Exec=zafirek2$' "$copy")" = 1 ] && [ "$(grep -c '^Path=/srv/class-scores$' "$copy")" = 1 ] ||
        fail "the recipe's $copy: $(cat "$copy")"
done

# The teacher's password, as README.Debian has it (-b: from here, not asked).
readme=/usr/share/doc/zafirek2-web/README.Debian
zgrep -q "sudo htpasswd -B $passwords teacher" "$readme"* || fail "README.Debian does not set the password with htpasswd"
password="chalk and talk"
htpasswd -b -B $passwords teacher "$password" 2>/dev/null
[ "$(mode_of $passwords)" = "root:www-data 640" ] || fail "htpasswd left $passwords $(mode_of $passwords)"

node "$web_tests/web_package_test.mjs" --page-dir /usr/share/zafirek2/web --single-dir /usr/share/zafirek2/web-single \
    --screen-text "$screen_text" --run-dir "$work" --teacher "teacher:$password"

# Purged: the configuration goes, the students' files stay.
saved=$(find /var/lib/zafirek2/scores -name '!*.ZF2' | head -1)
dpkg --purge zafirek2-web >"$work/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$work/dpkg.log")"
for gone in /etc/apache2/conf-enabled/zafirek2-web.conf /etc/apache2/conf-available/zafirek2-web.conf /etc/zafirek2 \
    $nginx_files; do
    [ ! -e "$gone" ] && [ ! -L "$gone" ] || fail "$gone is left after the purge"
done
[ -n "$saved" ] && [ -s "$saved" ] || fail "the purge removed the class's score files"
echo "installed zafirek2 and zafirek2-web: a page saved through the package's Apache configuration; purged, the score files kept"
