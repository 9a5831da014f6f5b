#!/usr/bin/env bash
# Builds the program and starts it: a window where there is a display, the
# text terminal otherwise. Score files land in the current directory.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh" build.txt
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAFIREK_TESTS=OFF -DZAFIREK_BENCH=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target zafirek2 zafirek2-term
exec "$root/build/zafirek2"
