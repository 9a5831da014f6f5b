#!/bin/bash
# Measures the terminal program in a tmux pane: the CPU it takes while it waits
# at the title screen, and the bytes it sends to the terminal for each change
# of the screen (only changed cells should be sent).
#   bash bench/terminal_bench.sh [build/zafirek2-term]
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/tests/e2e/terminal/tmux_lib.sh" "${1:-$ROOT/build/zafirek2-term}"

IDLE_S=${IDLE_S:-10}
OUT="$WORK/pane.bytes"

start_shell
tm pipe-pane -o -t "$PANE" "cat >> '$OUT'"

bytes_now() { stat -c %s "$OUT" 2>/dev/null || echo 0; }
# Waits until nothing more is written for 0.3 s; prints the bytes written since $1.
settled_since() {
    local last=-1 now
    while :; do
        now=$(bytes_now)
        [ "$now" = "$last" ] && break
        last=$now
        sleep 0.3
    done
    echo $((now - $1))
}

report() { printf '%-44s %s\n' "$1" "$2"; }


type_program_command
start=$(bytes_now)
start=$((start + $(settled_since "$start")))
keys Enter
wait_until "the program to start" program_pid_now
wait_step title
report "bytes: start-up and the title screen" "$(settled_since "$start")"

# CPU while the title waits for S.
ticks_per_s=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$PROGRAM_PID/stat"; }
before=$(cpu_ticks)
mark=$(bytes_now)
sleep "$IDLE_S"
after=$(cpu_ticks)
report "cpu: ${IDLE_S} s waiting at the title (% of a core)" \
    "$(awk -v d=$((after - before)) -v t="$ticks_per_s" -v s="$IDLE_S" 'BEGIN { printf "%.2f", 100 * d / t / s }')"
report "bytes: ${IDLE_S} s waiting at the title" "$(settled_since "$mark")"

mark=$(bytes_now)
tm resize-window -t "$PANE" -x 79 -y 30
expect_at 3 8 "┌"
report "bytes: whole screen drawn again (resize)" "$(settled_since "$mark")"

mark=$(bytes_now)
send_step_keys title
wait_step name
report "bytes: title -> login screen (clear, 3 rows)" "$(settled_since "$mark")"

mark=$(bytes_now)
type_text A
expect_row 13 "? A"
report "bytes: one letter typed in line entry" "$(settled_since "$mark")"

mark=$(bytes_now)
keys BSpace
expect_row 13 "?"
report "bytes: Backspace in line entry" "$(settled_since "$mark")"

send_step_keys name AYSE
walk_steps section question AYSE OPA 3 || fail "the walk to the first question"
expect_at 19 2 "XXXXX"
expect_at 19 12 "XXXXX"
mark=$(bytes_now)
expect_at 19 22 "XXXXX"
sleep 0.2
report "bytes: one step of the choice cursor" "$(($(bytes_now) - mark))"

before=$(cpu_ticks)
sleep "$IDLE_S"
after=$(cpu_ticks)
report "cpu: ${IDLE_S} s of the moving choice cursor (%)" \
    "$(awk -v d=$((after - before)) -v t="$ticks_per_s" -v s="$IDLE_S" 'BEGIN { printf "%.2f", 100 * d / t / s }')"

mark=$(bytes_now)
keys F10
expect_at 5 1 "TEACHER'S MENU"
report "bytes: F10 -> stop screen -> teacher's menu" "$(settled_since "$mark")"
keys 1 Enter
wait_program_end
