#!/usr/bin/env bash
# Builds everything and runs every test: the unit and scenario tests, the
# end-to-end tests of the window, the terminal and the browser, and the unit
# tests and the terminal's end-to-end tests again under the address and
# undefined-behaviour sanitizers, and a short run of every fuzz target.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/deps.sh $(cd scripts/packages && ls *.txt)
jobs="$(nproc)"

cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs" --timeout 900

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs" --target zafirek_tests zafirek2-term zafirek2 \
  zafirek_save_hammer zafirek_save_writer
ctest --preset sanitize -j"$jobs" -L unit --timeout 600
ctest --preset sanitize -j"$jobs" -R '^e2e_(term|records)_' --timeout 900

# Coverage-guided fuzzing with clang's libFuzzer: every seed and every input
# that once found a fault, then a short run of each target (bench/fuzz runs
# them for longer).
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
ctest --preset fuzz -j"$jobs" -L fuzz --timeout 600
bash bench/fuzz "${ZAFIREK_FUZZ_SECONDS:-25}" -j "$jobs"
