#!/usr/bin/env bash
# Builds everything and runs every test: the unit and scenario tests, the
# end-to-end tests of the window, the terminal and the browser, and the unit
# tests and the terminal's end-to-end tests again under the address and
# undefined-behaviour sanitizers, and a short run of every fuzz target. Then
# the release: Release builds with g++ and clang as a packager makes them
# (warnings not errors), the Debian source and binary packages with their
# checks (installed and tried on this machine in CI), the format of the C++
# sources, and that nothing was written into the source tree.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/deps.sh $(cd scripts/packages && ls *.txt)
jobs="${JOBS:-$(nproc)}"
export JOBS="$jobs"

# What is in the tree now, apart from the build folders: compared at the end.
tree_state() { git status --porcelain --ignored --untracked-files=all | grep -v ' build[^/]*/' || true; }
before=$(tree_state)

cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs" --timeout 900

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs" --target zafirek_tests zafirek2-term zafirek2 \
  zafirek_save_hammer zafirek_save_writer
ctest --preset sanitize -j"$jobs" -L unit --timeout 600
# The same save code on FUSE sticks and network folders runs in the default
# build above; under the sanitizers it would only test FUSE's patience.
ctest --preset sanitize -j"$jobs" -R '^e2e_(term|records)_' -E '_(ex)?fat$|_shared_folder$' --timeout 900

# Coverage-guided fuzzing with clang's libFuzzer: every seed and every input
# that once found a fault, then a short run of each target (bench/fuzz runs
# them for longer).
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
ctest --preset fuzz -j"$jobs" -L fuzz --timeout 600
bash bench/fuzz "${ZAFIREK_FUZZ_SECONDS:-25}" -j "$jobs"

cmake --preset release-clang >/dev/null
cmake --build --preset release-clang -j"$jobs"
bash scripts/package_check.sh

after=$(tree_state)
if [ "$before" != "$after" ]; then
    echo "FAIL: the build or the tests wrote into the source tree:"
    diff <(echo "$before") <(echo "$after") || true
    exit 1
fi
echo "source tree untouched by the build and the tests"

bash scripts/check_format.sh
