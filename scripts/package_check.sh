#!/usr/bin/env bash
# Builds the Debian package from the release preset as the README shows, and
# checks it the way a school's technician would meet it: lintian without
# errors or warnings, the menu entry and the metainfo valid, and the
# programs unpacked from it working: --version and a short lesson in tmux.
#   bash scripts/package_check.sh      (leaves build-release/zafirek2_<version>_<arch>.deb)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${JOBS:-$(nproc)}"

cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"
rm -f build-release/zafirek2_*.deb
(cd build-release && cpack -G DEB >/dev/null)
deb=$(ls build-release/zafirek2_*.deb)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-release/CMakeCache.txt)
[ "$(basename "$deb")" = "zafirek2_${version}_$(dpkg --print-architecture).deb" ] ||
    { echo "FAIL: package named $(basename "$deb")"; exit 1; }
echo "package: $deb"
dpkg-deb -f "$deb" Depends

# Errors and warnings fail (infos are shown but pass).
lintian --fail-on error,warning "$deb"
echo "lintian: no errors, no warnings"

scratch=$(mktemp -d /tmp/zafirek-deb.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
app_id=$(basename "$(ls "$scratch"/usr/share/applications/*.desktop)" .desktop)
desktop-file-validate "$scratch/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$scratch/usr/share/metainfo/$app_id.metainfo.xml"
for program in zafirek2 zafirek2-term zafirek2-report; do
    out=$("$scratch/usr/bin/$program" --version)
    [ "$out" = "$program (ZAFIREK-2) $version" ] || { echo "FAIL: unpacked $program --version: $out"; exit 1; }
    echo "unpacked $out"
done
bash tests/e2e/terminal/lesson_test.sh "$scratch/usr/bin/zafirek2-term"
echo "unpacked zafirek2-term: a lesson in tmux passed"
