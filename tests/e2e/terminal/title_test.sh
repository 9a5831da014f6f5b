#!/bin/bash
# The title screen in the terminal: its texts at their rows and columns, the
# pen-drawn box as box-drawing characters in cyan, keys that the title screen
# must ignore, and S leading on to the login.
. "$(dirname "$0")/tmux_lib.sh"

start_shell
start_program

expect_at 1 3 "VERSION 2.0"
expect_at 5 10 "ZAFIREK-2"
wait_step title

# The box from pixel (60,20) to (260,60): rows 3 and 8, columns 8 and 33.
horizontal=$(printf '─%.0s' $(seq 24))
expect_at 3 8 "┌${horizontal}┐"
expect_at 8 8 "└${horizontal}┘"
for row in 4 5 6 7; do
    expect_at "$row" 8 "│"
    expect_at "$row" 33 "│"
done
[ "$(text_at 2 8 '      ')" = "      " ] || fail "pen lines leaked above the box"

# The box is drawn in colour 1 (cyan), the texts in white.
tm capture-pane -p -e -t "$PANE" | sed -n 3p | grep -qE $'\e\\[(36|96|38;5;(6|14))m┌' ||
    fail "the box is not cyan"

# Keys the title discards: lower-case s, other letters, function and cursor
# keys, and Ctrl+C, which in the terminal is a key and not a signal.
keys s x F1 Up Escape C-c C-z C-backslash
# Keys are taken in order: had one of those left the title, S and the mark
# after it would stand in the name entry; had one ended the program, no name
# screen would come.
send_step_keys title
type_text Q
wait_step name
expect_row 13 "? Q"
program_pid_now || fail "a key ended the program"
[ "$(text_at 3 8 '┌')" != "┌" ] || fail "the title box was not cleared"

kill -TERM "$PROGRAM_PID"
wait_program_end
expect_terminal_restored
echo "PASS"
