#!/usr/bin/env bash
# The whole suite, several runs in a row, each with every core also kept busy
# by a CPU hog: the end-to-end tests must pass however slow the machine is.
#   bash scripts/stress_test.sh [RUNS]      (default 5; builds first)
# Stops at the first failing run. The hogs end with each run, and can never
# outlive this script by more than a few minutes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/deps.sh stress.txt
runs=${1:-5}
cores=$(nproc)
run_limit_s=1800  # far above a run's length under load; a hung run ends here

cmake --preset default >/dev/null
cmake --build --preset default -j"$cores"

hog=""
stop_hog() {
    [ -n "$hog" ] || return 0
    kill -TERM "$hog" 2>/dev/null || true
    wait "$hog" 2>/dev/null || true
    hog=""
}
trap stop_hog EXIT

for run in $(seq "$runs"); do
    timeout -k 10 "$((run_limit_s + 60))" stress-ng --cpu "$cores" --timeout "${run_limit_s}s" --quiet &
    hog=$!
    start=$SECONDS
    status=0
    timeout "$run_limit_s" ctest --preset default -j"$cores" --timeout 900 >"build/stress-run-$run.log" 2>&1 || status=$?
    stop_hog
    echo "run $run of $runs, $cores hogs: $(grep -E 'tests passed|tests failed' "build/stress-run-$run.log" | tail -1), $((SECONDS - start)) s"
    if [ "$status" -ne 0 ]; then
        grep -A20 'The following tests FAILED' "build/stress-run-$run.log" || tail -20 "build/stress-run-$run.log"
        exit 1
    fi
done
echo "all $runs runs passed under load"
