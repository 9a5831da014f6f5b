#!/usr/bin/env bash
# Measures the window program under Xvfb with a window manager:
#   start to the first frame and to the finished title frame beside a minimal
#   SDL2 program's start to its one frame, wake-ups and CPU (every thread)
#   while it waits at the title, from a beep (sounding through a private
#   PulseAudio server with a null sink), at the instruction screen, while the
#   choice cursor steps and at the teacher's menu, a beep's start on the
#   reopened sound device, key press to changed screen, peak memory.
# Started as root it runs everything as nobody, as a student's account would
# (libX11 keeps no compiled Compose table for root; PulseAudio refuses root).
#   bench/sdl_bench.sh [BUILD_DIR [PROGRAM]]
#       BUILD_DIR (default: build) holds sdl_latency and sdl_probe; PROGRAM
#       (default: BUILD_DIR/zafirek2) is the program measured.
#       START_ONLY=1 measures the start alone.
# Targets: finished title <= 30 ms median; at the title, the instruction screen
# and the teacher's menu at most 2 wake-ups a second and 0.03 % of one core;
# one wake-up per step of the choice cursor; key to screen within one 60 Hz
# frame (16.7 ms); peak memory <= 30 MB.
set -euo pipefail
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    build=$(realpath "${1:-build}")
    program=$(realpath "${2:-$build/zafirek2}")
    home=$(mktemp -d /tmp/zafirek-bench-home.XXXXXX)
    chown 65534:65534 "$home"
    exec setpriv --reuid=65534 --regid=65534 --clear-groups \
        env -u XDG_RUNTIME_DIR -u XCOMPOSECACHE -u XDG_CACHE_HOME -u DBUS_SESSION_BUS_ADDRESS \
        HOME="$home" BENCH_OWN_HOME=1 bash "$0" "$build" "$program"
fi
# A desktop session has a message bus; without one SDL spends milliseconds of
# every start spawning dbus-launch, which no classroom machine does.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v "Failed to set fd limit" >&2)
fi

build=$(realpath "${1:-build}")
program=$(realpath "${2:-$build/zafirek2}")
latency=$(find "$build" -name sdl_latency -type f -perm -u+x | head -1)
probe=$(find "$build" -name sdl_probe -type f -perm -u+x | head -1)
minimal=$(find "$build" -name sdl_minimal -type f -perm -u+x | head -1)
onset=$(find "$build" -name tone_onset -type f -perm -u+x | head -1)
[ -x "$program" ] && [ -n "$latency" ] && [ -n "$probe" ] ||
    { echo "build zafirek2, sdl_latency and sdl_probe in $build first"; exit 2; }

work=$(mktemp -d /tmp/zafirek-bench.XXXXXX)
xvfb_pid="" wm_pid="" app_pid="" pulse_pid="" running_pid="" recorder_pid=""
stop_pid() {
    [ -n "$1" ] && kill -0 "$1" 2>/dev/null || return 0
    kill -TERM "$1" 2>/dev/null || true
    for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$1" 2>/dev/null || true
}
cleanup() {
    stop_pid "$app_pid"; stop_pid "$recorder_pid"; stop_pid "$running_pid"; stop_pid "$pulse_pid"
    stop_pid "$wm_pid"
    stop_pid "$xvfb_pid"
    rm -rf "$work"
    if [ -n "${BENCH_OWN_HOME:-}" ]; then rm -rf "$HOME"; fi
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
openbox --startup "touch $work/wm.ready" >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do [ -e "$work/wm.ready" ] && break; sleep 0.1; done
# A sound server of the bench's own, playing into a null sink.
sound=none
if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    pulseaudio --daemonize=no -n --exit-idle-time=-1 --log-target=file:"$work/pulse.log" \
        --load="module-null-sink sink_name=bench" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse.socket" &
    pulse_pid=$!
    for _ in $(seq 100); do [ -S "$work/pulse.socket" ] && break; sleep 0.1; done
    if [ -S "$work/pulse.socket" ]; then
        export PULSE_SERVER=unix:$work/pulse.socket SDL_AUDIODRIVER=pulseaudio
        sound="PulseAudio null sink"
        # While nothing plays, the null sink renders in blocks of up to 2 s, which holds
        # a new stream back that long; a silent stream keeps it running with a short
        # latency, like a sound card that is playing.
        pacat --raw --format=s16le --rate=48000 --channels=1 --latency-msec=20 \
            --playback /dev/zero &
        running_pid=$!
    fi
fi
cd "$work"
echo "program: $program (user: $(id -un); session bus: ${DBUS_SESSION_BUS_ADDRESS:+yes}; sound: $sound)"
busy=$(pgrep -c stress-ng || true)
echo "machine: $(uptime | sed 's/.*load/load/'); stress-ng processes: ${busy:-0}"

# Start to first frame and to the finished title (a frame equal to the title
# captured once the window stood still), and the same for the smallest SDL2
# program that shows a full-screen frame (bench/sdl_minimal.cpp), the two
# started in turns so that both see the same machine: best and median of 15.
capture() {  # capture PROGRAM FILE
    local out
    out=$("$latency" capture "$1" "$2")
    stop_pid "$(awk '/^pid/ {print $2}' <<<"$out")"
}
capture "$program" "$work/title.raw"
[ -n "$minimal" ] && capture "$minimal" "$work/minimal.raw"
firsts=() titles=() minimals=() look=0
for _ in $(seq 15); do
    out=$("$latency" start "$program" "$work/title.raw")
    firsts+=("$(awk '/first_frame_ms/ {print $2}' <<<"$out")")
    titles+=("$(awk '/title_frame_ms/ {print $2}' <<<"$out")")
    look=$(awk -v a="$look" '/look_ms/ {print ($2 > a ? $2 : a)}' <<<"$out")
    app_pid=$(awk '/^pid/ {print $2}' <<<"$out")
    stop_pid "$app_pid"
    [ -n "$minimal" ] || continue
    out=$("$latency" start "$minimal" "$work/minimal.raw")
    minimals+=("$(awk '/title_frame_ms/ {print $2}' <<<"$out")")
    stop_pid "$(awk '/^pid/ {print $2}' <<<"$out")"
done
summary() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {printf "median %s ms, best %s ms", a[int((NR + 1) / 2)], a[1]}'; }
echo "start to first frame: $(summary "${firsts[@]}")"
echo "start to finished title frame: $(summary "${titles[@]}") (one look at the window takes up to $look ms)"
[ -n "$minimal" ] && echo "minimal SDL2 program, start to its frame: $(summary "${minimals[@]}")"
[ "${START_ONLY:-}" = 1 ] && exit 0

# threads: one line per thread of the program: id, name, context switches, CPU nanoseconds.
threads() {
    awk 'FILENAME ~ /schedstat$/ { split(FILENAME, p, "/"); ns[p[5]] = $1; next }
         FILENAME ~ /status$/ && /ctxt_switches/ { split(FILENAME, p, "/"); switches[p[5]] += $2 }
         FILENAME ~ /stat$/ {
             split(FILENAME, p, "/"); lp = index($0, "("); rp = length($0) - index(reverse($0), ")") + 1
             name[p[5]] = substr($0, lp + 1, rp - lp - 1)
             }
         function reverse(s,   r, i) { r = ""; for (i = length(s); i > 0; i--) r = r substr(s, i, 1); return r }
         END { for (t in name) print t, name[t], switches[t] + 0, ns[t] + 0 }' \
        /proc/"$app_pid"/task/*/status /proc/"$app_pid"/task/*/stat \
        /proc/"$app_pid"/task/*/schedstat 2>/dev/null || true
}

# measure LABEL: wake-ups (voluntary and involuntary context switches) and CPU over 10 s,
# every thread, also threads that start or end meanwhile (sampled every 0.1 s).
measure() {
    : >"$work/samples"
    threads | sed 's/^/first /' >>"$work/samples"
    for _ in $(seq 100); do sleep 0.1; threads | sed 's/^/seen /' >>"$work/samples"; done
    awk -v label="$1" '
        $1 == "first" { first_s[$2] = $4; first_t[$2] = $5 }
        { name[$2] = $3; last_s[$2] = $4; last_t[$2] = $5 }
        END {
            for (t in name) {
                s = last_s[t] - first_s[t]; c = last_t[t] - first_t[t]; all += s; cpu += c
                line = line sprintf("; %s %.1f/s %.3f %%", name[t], s / 10, c / 1e9 / 10 * 100)
            }
            printf "%s, 10 s: %.1f wake-ups a second, CPU %.3f %% of one core%s\n",
                label, all / 10, cpu / 1e9 / 10 * 100, line
        }' "$work/samples"
}

shot_has() {  # shot_has TEXT: polls the window for up to 10 s for a row holding TEXT
    for _ in $(seq 50); do
        if import -silent -window "$window" -depth 8 ppm:"$work/shot.ppm" 2>/dev/null &&
            "$probe" screen "$work/shot.ppm" 2>/dev/null | grep -qF -- "$1"; then
            return 0
        fi
        sleep 0.2
    done
    echo "the screen never showed '$1'"; exit 1
}

out=$("$latency" start "$program" "$work/title.raw")
app_pid=$(awk '/^pid/ {print $2}' <<<"$out")
window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$app_pid" | head -1)
timeout 10 xdotool windowfocus --sync "$window"
sleep 1
measure "title screen"

xdotool key S
shot_has "WRITE YOUR LOGIN NAME, PLEASE."
xdotool key Return  # an empty name beeps
measure "from a beep (name screen)"

# A beep's start once the device was let go: key press (xdotool started) to the
# tone in the null sink's monitor (late by at most the recorder's 10 ms), five times.
audio_threads() { cat /proc/"$app_pid"/task/*/comm 2>/dev/null | grep -c '^SDLAudio' || true; }
if [ "$sound" != none ] && [ -n "$onset" ]; then
    parec --device=bench.monitor --raw --format=s16le --rate=48000 --channels=1 \
        --latency-msec=10 2>/dev/null | "$onset" >"$work/onsets" &
    recorder_pid=$!
    sleep 0.5
    starts=()
    for _ in 1 2 3 4 5; do
        for _ in $(seq 100); do [ "$(audio_threads)" -eq 0 ] && break; sleep 0.05; done
        heard=$(grep -c '^onset' "$work/onsets" || true)
        pressed=$EPOCHREALTIME
        xdotool key Return
        for _ in $(seq 300); do
            [ "$(grep -c '^onset' "$work/onsets" || true)" -gt "$heard" ] && break
            sleep 0.01
        done
        began=$(grep '^onset' "$work/onsets" | tail -1 | awk '{print $2}')
        starts+=("$(awk -v a="$pressed" -v b="$began" 'BEGIN {printf "%.1f", (b - a) * 1000}')")
        sleep 0.5
    done
    echo "beep start on the reopened device: $(summary "${starts[@]}" | sed 's/best/fastest/'), slowest $(printf '%s\n' "${starts[@]}" | sort -n | tail -1) ms ($sound)"
fi

# Key press to changed screen: letters echoed by the login name entry.
echo "key press to changed screen: $("$latency" keys 40)"
xdotool key Return
shot_has "WRITE YOUR SECTION"
xdotool type --delay 40 OPA; xdotool key Return
shot_has "PRESS C TO CONTINUE."
sleep 1
measure "instruction screen"
xdotool key C
shot_has "PLEASE CHOOSE HOW FAST"
xdotool type --delay 40 3; xdotool key Return
shot_has "XXXXX"
measure "choice cursor at FAST (a step a second)"
xdotool key F10
shot_has "YOUR CHOICE: ? "
sleep 1
measure "teacher's menu"

echo "peak memory: $(awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' "/proc/$app_pid/status")"
