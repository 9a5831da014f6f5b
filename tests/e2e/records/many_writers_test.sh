#!/bin/bash
# 40 processes saving at once into one folder, 20 each under a name of its
# own and 10 pairs sharing a name: every file is whole and the last save of
# its writer (for a pair, of one of the two), and no temporary file is left.
#   $1: the writer helper
set -u
WRITER=$(readlink -f "${1:?usage: $0 save-writer}")
[ -x "$WRITER" ] || { echo "FAIL: not a program: $WRITER" >&2; exit 1; }
SAVES=${SAVES:-25}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zafirek-writers.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/records_lib.sh"

CLASS="$WORK/class"
mkdir "$CLASS"
mkdir "$WORK/start"

pids=()
for n in $(seq -w 1 20); do
    "$WRITER" "$WORK/start" "$CLASS" "!AUNI$n.ZF2" "U$n" "$SAVES" &
    pids+=($!)
done
for n in $(seq -w 1 10); do
    for side in A B; do
        "$WRITER" "$WORK/start" "$CLASS" "!APAI$n.ZF2" "P$n$side" "$SAVES" &
        pids+=($!)
    done
done
# Every writer goes at once, when all are ready.
deadline=$((SECONDS + 60))
until [ "$(find "$WORK/start" -name 'ready.*' | wc -l)" = 40 ]; do
    [ "$SECONDS" -lt "$deadline" ] || { kill "${pids[@]}" 2>/dev/null; fail "the writers did not get ready"; }
    sleep 0.05
done
touch "$WORK/start/go"
for pid in "${pids[@]}"; do wait "$pid" || fail "a writer failed (status $?)"; done

for n in $(seq -w 1 20); do
    saved=$(check_whole "$CLASS/!AUNI$n.ZF2") || exit 1
    [ "$saved" = "U$n SAVE $SAVES" ] || fail "!AUNI$n.ZF2 holds '$saved', not the last save of U$n"
done
for n in $(seq -w 1 10); do
    saved=$(check_whole "$CLASS/!APAI$n.ZF2") || exit 1
    case "$saved" in
        "P${n}A SAVE $SAVES" | "P${n}B SAVE $SAVES") ;;
        *) fail "!APAI$n.ZF2 holds '$saved', not the last save of one of its two writers" ;;
    esac
done
files=$(find "$CLASS" -mindepth 1 | wc -l)
[ "$files" = 30 ] || fail "$files entries in the folder, not the 30 score files: $(ls -A "$CLASS")"
echo "40 writers, $SAVES saves each: 30 whole files, nothing else left"
echo "PASS"
