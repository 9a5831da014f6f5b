#!/bin/bash
# F10 with any shift key stops the program at once: from the title screen each
# of these keys opens the teacher's menu, and RETURN TO DOS gives the shell back.
. "$(dirname "$0")/tmux_lib.sh"

start_shell
for key in F10 S-F10 C-F10 M-F10; do
    start_program
    wait_step title
    keys "$key"
    expect_at 5 1 "TEACHER'S MENU"
    expect_at 21 1 "YOUR CHOICE: ?"
    keys 1 Enter
    wait_program_end
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after $key"
    expect_terminal_restored
done
echo "PASS"
