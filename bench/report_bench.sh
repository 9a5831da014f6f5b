#!/bin/bash
# The class report on folders of 10,000 and 100,000 score files: wall time
# and peak memory of each output beside the floor, `grep -rc ''` over the
# same folder in the same run (every file opened and read once).
# What is pinned: the floor runs on core 0 (grep is one process either way,
# and one core keeps it steady on a busy machine). The report runs as on a
# teacher's machine, on whatever cores it is given: it reads and parses the
# files, and makes the rows of its outputs, on a few threads.
# Targets: each output within 2 times the floor at 100,000 files, and peak
# memory under 64 MB.
# Then the page for the 10,000 in Debian's Chromium (bench/report_page_bench.mjs):
# its size, the time to open it and the time of a sort click. Targets: under
# 1 s to open, under 100 ms a sort.
#   bash bench/report_bench.sh [BUILD_DIR] [COUNT...]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
shift || true
COUNTS=("$@")
[ ${#COUNTS[@]} -gt 0 ] || COUNTS=(10000 100000)
REPORT="$BUILD/zafirek2-report"
MAKE_CLASS="$BUILD/zafirek_make_class"
WORK=$(mktemp -d /tmp/zafirek-report-bench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# Best of three runs: "seconds peak-KB", the time to the millisecond. The
# command's own words say where it runs ("taskset -c 0 ..." for one core).
best_of_three() {
    local best="" line start end
    for run in 1 2 3; do
        start=$(date +%s%N)
        line=$(/usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1)
        end=$(date +%s%N)
        line="$(awk -v n=$((end - start)) 'BEGIN { printf "%.3f", n / 1e9 }') $line"
        if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
            best=$line
        fi
    done
    echo "$best"
}

printf '%-28s %8s %8s %10s %12s\n' "run" "files" "wall s" "x floor" "peak RSS MB"
for count in "${COUNTS[@]}"; do
    folder="$WORK/class-$count"
    mkdir "$folder"
    "$MAKE_CLASS" "$folder" "$count"
    # A first pass brings the files into the page cache, as a second run would.
    grep -rc '' "$folder" > /dev/null
    "$REPORT" "$folder" > /dev/null
    floor=$(best_of_three taskset -c 0 grep -rc '' "$folder")
    printf '%-28s %8d %8s %10s %12s\n' "grep -rc '' (the floor)" "$count" "${floor%% *}" "1.00" \
        "$(awk -v k="${floor##* }" 'BEGIN { printf "%.1f", k / 1024 }')"
    for output in text csv html; do
        case $output in
            text) args=() ;;
            csv) args=(--csv "$WORK/out") ;;
            html) args=(--html "$WORK/out.html") ;;
        esac
        best=$(best_of_three "$REPORT" "${args[@]}" "$folder")
        printf '%-28s %8d %8s %10s %12s\n' "zafirek2-report ($output)" "$count" "${best%% *}" \
            "$(awk -v a="${best%% *}" -v f="${floor%% *}" 'BEGIN { printf "%.2f", (f > 0 ? a / f : 0) }')" \
            "$(awk -v k="${best##* }" 'BEGIN { printf "%.1f", k / 1024 }')"
        rm -f "$WORK"/out*
    done
    rm -rf "$folder"
done

page_bench="$BUILD/bench/report_page_bench.mjs"
modules="$BUILD/tests/e2e/web/node_modules/playwright-core"
if command -v node >/dev/null && command -v chromium >/dev/null && [ -f "$page_bench" ]; then
    [ -d "$modules" ] || (cd "$BUILD/tests/e2e/web" && npm ci --no-audit --no-fund --loglevel=error >&2)
    echo
    node "$page_bench" --report "$REPORT" --make-class "$MAKE_CLASS" --count "${COUNTS[0]}"
else
    echo "the page in Chromium: not measured (needs node, chromium and $page_bench)"
fi
