#!/usr/bin/env bash
# Measures the window program under Xvfb with a window manager:
#   start to the first title frame, CPU while it waits at the title screen,
#   key press to changed screen, peak memory.
#   bench/sdl_bench.sh [BUILD_DIR]     (default: build; needs zafirek2 and sdl_latency)
# Targets: first frame <= 100 ms, CPU <= 1 % of one core, key to screen within
# one 60 Hz frame (16.7 ms), peak memory <= 30 MB.
set -euo pipefail

build=$(realpath "${1:-build}")
program=$build/zafirek2
latency=$(find "$build" -name sdl_latency -type f -perm -u+x | head -1)
[ -x "$program" ] && [ -n "$latency" ] || { echo "build zafirek2 and sdl_latency in $build first"; exit 2; }

work=$(mktemp -d /tmp/zafirek-bench.XXXXXX)
xvfb_pid="" wm_pid="" app_pid=""
stop_pid() {
    [ -n "$1" ] && kill -0 "$1" 2>/dev/null || return 0
    kill -TERM "$1" 2>/dev/null || true
    for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$1" 2>/dev/null || true
}
cleanup() { stop_pid "$app_pid"; stop_pid "$wm_pid"; stop_pid "$xvfb_pid"; rm -rf "$work"; }
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
openbox --startup "touch $work/wm.ready" >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do [ -e "$work/wm.ready" ] && break; sleep 0.1; done
cd "$work"

# Start to first frame: the best and the median of five starts.
starts=()
for _ in 1 2 3 4 5; do
    out=$("$latency" start "$program")
    starts+=("$(awk '/first_frame_ms/ {print $2}' <<<"$out")")
    app_pid=$(awk '/^pid/ {print $2}' <<<"$out")
    stop_pid "$app_pid"
done
printf '%s\n' "${starts[@]}" | sort -n | awk '{a[NR] = $1} END {printf "start to first title frame: median %s ms, best %s ms\n", a[3], a[1]}'

# CPU while waiting at the title screen for 10 s.
out=$("$latency" start "$program")
app_pid=$(awk '/^pid/ {print $2}' <<<"$out")
sleep 1
cpu() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(cpu); sleep 10; after=$(cpu)
awk -v t=$((after - before)) -v hz="$hz" 'BEGIN {printf "CPU at the title screen over 10 s: %.2f %% of one core\n", 100 * t / hz / 10}'

# Key press to changed screen: letters echoed by the login name entry.
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^ZAFIREK-2$' | head -1)
timeout 10 xdotool windowfocus --sync "$window"
xdotool key S
sleep 0.5
echo "key press to changed screen: $("$latency" keys 40)"

echo "peak memory: $(awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' "/proc/$app_pid/status")"
