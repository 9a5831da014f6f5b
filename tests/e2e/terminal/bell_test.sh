#!/bin/bash
# The beep rings the terminal's bell, once for every tone: an empty login name
# is answered with a beep, and two in a row give two bells.
. "$(dirname "$0")/tmux_lib.sh"

OUT="$WORK/pane.bytes"
start_shell
start_program
wait_step title
tm pipe-pane -o -t "$PANE" "cat >> '$OUT'"
bells() { tr -cd '\a' <"$OUT" | wc -c; }
bells_are() { [ "$(bells)" = "$1" ]; }

send_step_keys title
wait_step name
sleep 0.5
bells_are 0 || fail "a bell before any beep"
keys Enter
wait_until "one bell" bells_are 1
keys Enter Enter
wait_until "three bells" bells_are 3
sleep 1
bells_are 3 || fail "$(bells) bells for three beeps"

kill -TERM "$PROGRAM_PID"
wait_program_end
expect_terminal_restored
echo "PASS"
