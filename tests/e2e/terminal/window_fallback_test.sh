#!/bin/bash
# The program that prefers a window runs the lesson in the terminal when there
# is no display to open one on.
. "$(dirname "$0")/tmux_lib.sh"

PROGRAM="$(dirname "$PROGRAM")/zafirek2"
[ -x "$PROGRAM" ] || fail "no $PROGRAM beside the terminal program"
unset DISPLAY WAYLAND_DISPLAY
start_shell
start_program
wait_step title
expect_at 3 8 "┌"
send_step_keys title
wait_step name
kill -TERM "$PROGRAM_PID"
wait_program_end
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
expect_terminal_restored
echo "PASS"
