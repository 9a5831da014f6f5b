#!/bin/bash
# In a locale without UTF-8 the screen keeps to what the terminal can show:
# the box in the terminal's own line-drawing set, and bytes the locale does not
# know are dropped without taking the keys after them along.
. "$(dirname "$0")/tmux_lib.sh"

start_shell
keys "export LC_ALL=C LANG=C" Enter
start_program
wait_step title
# tmux reads back the line-drawing set as the letters that select its shapes.
horizontal=$(printf 'q%.0s' $(seq 24))
expect_at 3 8 "l${horizontal}k"
expect_at 5 8 "x ZAFIREK-2"
expect_at 8 8 "m${horizontal}j"
tm capture-pane -p -t "$PANE" | grep -q $'\xe2\x94' && fail "UTF-8 box drawing sent to a plain terminal"

send_step_keys title
wait_step name
type_text "AÇB"
type_text "D"
expect_row 13 "? ABD"
keys C-c
expect_row 13 "? ABD*"

kill -TERM "$PROGRAM_PID"
wait_program_end
expect_terminal_restored
echo "PASS"
