#!/bin/bash
# The class report on a folder of 10,000 score files, on one core: wall time
# and peak memory of each output, and the same for 1,000 files to show that
# memory grows with the students' rows only. Target: under 1 s for 10,000.
# Then the page for the 10,000 in Debian's Chromium (bench/report_page_bench.mjs):
# its size, the time to open it and the time of a sort click. Targets: under
# 1 s to open, under 100 ms a sort.
#   bash bench/report_bench.sh [BUILD_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
REPORT="$BUILD/zafirek2-report"
MAKE_CLASS="$BUILD/zafirek_make_class"
WORK=$(mktemp -d /tmp/zafirek-report-bench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

printf '%-36s %10s %12s %12s\n' "run" "files" "wall s" "peak RSS KB"
for count in 1000 10000; do
    mkdir "$WORK/$count"
    "$MAKE_CLASS" "$WORK/$count" "$count"
    # A first pass brings the files into the page cache, as a second run would.
    "$REPORT" "$WORK/$count" > /dev/null
    for output in text csv html; do
        case $output in
            text) args=() ;;
            csv) args=(--csv "$WORK/out") ;;
            html) args=(--html "$WORK/out.html") ;;
        esac
        # Best of three runs.
        best=""
        for run in 1 2 3; do
            line=$(taskset -c 0 /usr/bin/time -f '%e %M' "$REPORT" "${args[@]}" "$WORK/$count" 2>&1 >/dev/null | tail -1)
            if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
                best=$line
            fi
        done
        printf '%-36s %10d %12s %12s\n' "zafirek2-report ($output)" "$count" ${best}
    done
done

page_bench="$BUILD/bench/report_page_bench.mjs"
modules="$BUILD/tests/e2e/web/node_modules/playwright-core"
if command -v node >/dev/null && command -v chromium >/dev/null && [ -f "$page_bench" ]; then
    [ -d "$modules" ] || (cd "$BUILD/tests/e2e/web" && npm ci --no-audit --no-fund --loglevel=error >&2)
    echo
    node "$page_bench" --report "$REPORT" --make-class "$MAKE_CLASS" --count 10000
else
    echo "the page in Chromium: not measured (needs node, chromium and $page_bench)"
fi
