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
# The page's files as the build names them (cmake/web_files.cmake).
web_files=$(cat "$build_dir/web-files.txt")
for file in $(printf 'web/%s\n' $web_files) web-single/zafirek2.html; do
  test -s "$build_dir/$file" || { echo "missing $build_dir/$file" >&2; exit 1; }
done
# Nothing the build leaves in web/ is missing from the list.
built=$(ls "$build_dir/web" | sort)
[ "$built" = "$(printf '%s\n' $web_files | sort)" ] || { printf 'web/ holds:\n%s\nthe list:\n%s\n' "$built" "$web_files" >&2; exit 1; }

# The one download: the folder, the single file, the README and the licence,
# under one top folder named with the version.
cmake --build "$build_dir" --target web_zip
zip=$(ls "$build_dir"/zafirek2-web-*.zip)
top=$(basename "$zip" .zip)
listing=$(cmake -E tar tf "$zip" | grep -v '/$' | sort)
expected=$({ printf '%s\n' COPYING.txt README.txt web-single/zafirek2.html server/zafirek2-apache.conf \
  server/zafirek2-nginx.conf server/zafirek2-settings.json; printf 'web/%s\n' $web_files; } | sed "s|^|$top/|" | sort)
[ "$listing" = "$expected" ] || { printf 'the zip holds:\n%s\nnot:\n%s\n' "$listing" "$expected" >&2; exit 1; }
grep -q "^ZAFIREK-2 ${top#zafirek2-web-} for web browsers" "$build_dir/web-zip/README.txt" || { echo "README without the version" >&2; exit 1; }
