#!/bin/bash
# "SAVING SCORES ..." stands on the screen for as long as the file is being
# written: each fsync is slowed to seconds, as on a slow USB stick, and the
# pane is read while the save waits. Without strace the test is skipped, and
# fails under CI=true.
. "$(dirname "$0")/tmux_lib.sh"

# Slowed only where it lies between the message and the menu: long enough to
# be read back many times over.
run_under_strace -e trace=fsync -e inject=fsync:delay_enter=3000000

start_shell
start_program
reach_first_word MEHMET OPC
keys F10
expect_at 20 1 "STOP! CALL THE TEACHER."
expect_row 21 "SAVING SCORES ..."
expect_at 8 1 "STOPPED AFTER QUESTION : 1"
[ -e "$WORK/!CMEHME.ZF2" ] && fail "the file was there before the message was seen"
expect_at 5 1 "TEACHER'S MENU"
[ -s "$WORK/!CMEHME.ZF2" ] || fail "no score file after the stop screen's save"

expect_at 21 1 "YOUR CHOICE: ?"
keys 4 Enter
expect_row 22 "SAVING SCORES ..."
expect_row 21 "YOUR CHOICE: ? 4"
expect_row 22 ""
expect_at 5 1 "TEACHER'S MENU"
expect_row 21 "YOUR CHOICE: ?"
[ "$(grep -o 'OVERALL SCORES FOR' "$WORK/!CMEHME.ZF2" | wc -l)" = 2 ] ||
    fail "the second save is not in the file"
keys 1 Enter
wait_program_end
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo "PASS"
