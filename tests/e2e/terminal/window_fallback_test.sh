#!/bin/bash
# The program that prefers a window runs the lesson in the terminal when there
# is no display to open one on.
. "$(dirname "$0")/tmux_lib.sh"

PROGRAM="$(dirname "$PROGRAM")/zafirek2"
[ -x "$PROGRAM" ] || fail "no $PROGRAM beside the terminal program"
unset DISPLAY WAYLAND_DISPLAY
start_shell
start_program
expect_at 18 2 "PRESS S TO START THE LESSON"
expect_at 3 8 "┌"
keys S
expect_at 10 2 "WRITE YOUR LOGIN NAME, PLEASE."
kill -TERM "$PROGRAM_PID"
wait_program_end
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
expect_terminal_restored
echo "PASS"
