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
for file in web/zafirek2.html web/zafirek2.js web/zafirek2.wasm web-single/zafirek2.html; do
  test -s "$build_dir/$file" || { echo "missing $build_dir/$file" >&2; exit 1; }
done
