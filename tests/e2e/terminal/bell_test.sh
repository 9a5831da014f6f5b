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
# The terminal's output reaches the file in order: once a text is there,
# every bell rung before it is there too.
output_has() { grep -q "$1" "$OUT"; }

send_step_keys title
wait_step name
wait_until "the name screen in the terminal's output" output_has QUARDO
bells_are 0 || fail "a bell before any beep"
keys Enter
wait_until "one bell" bells_are 1
keys Enter Enter
wait_until "three bells" bells_are 3

kill -TERM "$PROGRAM_PID"
wait_program_end
expect_terminal_restored
# Everything the program sent came before the shell's echo.
keys "echo bells-counted" Enter
wait_until "the shell's echo in the terminal's output" output_has bells-counted
bells_are 3 || fail "$(bells) bells for three beeps"
echo "PASS"
