#!/bin/sh
# Builds the browser page with Debian's emscripten in its own build directory.
set -eu
source_dir=$1
build_dir=$2
for tool in emcmake em++ node; do
  command -v "$tool" >/dev/null || { echo "missing $tool: install the packages in scripts/packages/web.txt" >&2; exit 1; }
done
emcmake cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j "$(nproc)"
web_files="zafirek2.html zafirek2.js zafirek2.wasm zafirek2-report.js zafirek2-report.wasm zafirek2-sw.js zafirek2.webmanifest zafirek2-48.png zafirek2-256.png zafirek2.svg"
for file in $(printf 'web/%s\n' $web_files) web-single/zafirek2.html; do
  test -s "$build_dir/$file" || { echo "missing $build_dir/$file" >&2; exit 1; }
done

# The one download: the folder, the single file, the README and the licence,
# under one top folder named with the version.
cmake --build "$build_dir" --target web_zip
zip=$(ls "$build_dir"/zafirek2-web-*.zip)
top=$(basename "$zip" .zip)
listing=$(cmake -E tar tf "$zip" | grep -v '/$' | sort)
expected=$({ printf '%s\n' COPYING.txt README.txt web-single/zafirek2.html server/zafirek2-apache.conf \
  server/zafirek2-settings.json; printf 'web/%s\n' $web_files; } | sed "s|^|$top/|" | sort)
[ "$listing" = "$expected" ] || { printf 'the zip holds:\n%s\nnot:\n%s\n' "$listing" "$expected" >&2; exit 1; }
grep -q "^ZAFIREK-2 ${top#zafirek2-web-} for web browsers" "$build_dir/web-zip/README.txt" || { echo "README without the version" >&2; exit 1; }
