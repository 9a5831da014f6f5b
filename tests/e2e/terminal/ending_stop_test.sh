#!/bin/bash
# A stop that arrives once the program, ending, has given the terminal back
# stops nothing: the program ends by itself. (Stopped there, it would wait
# for a continue, and a continue during the leak checker's work at the exit
# of a sanitizer build leaves the program waiting for ever.) The end is held
# open by slowing every sigaction, which the program calls as it puts back
# the signal handlers it found, right after giving the terminal back.
# Without strace the test is skipped, and fails under CI=true.
. "$(dirname "$0")/tmux_lib.sh"

run_under_strace -e trace=rt_sigaction -e inject=rt_sigaction:delay_exit=150000

lesson_pid() { pgrep -P "$PROGRAM_PID" | head -1; }
main_screen_back() { [ "$(pane_flag alternate_on)" = 0 ]; }

start_shell
for trial in 1 2 3; do
    start_program
    expect_at 18 2 "PRESS S TO START THE LESSON"
    LESSON_PID=$(lesson_pid)
    [ -n "$LESSON_PID" ] || fail "no program under strace"
    keys F10
    expect_at 5 1 "TEACHER'S MENU"
    expect_at 21 1 "YOUR CHOICE: ?"
    keys 1 Enter
    wait_until "the terminal given back" main_screen_back
    kill -TSTP "$LESSON_PID" 2>/dev/null
    # Nothing continues it: stopped, it would never end.
    wait_until "the program to end by itself after the stop (trial $trial)" program_ended
    wait_program_end
    [ "$EXIT_STATUS" = 0 ] || fail "trial $trial: exit status $EXIT_STATUS"
    expect_terminal_restored
done
echo "PASS"
