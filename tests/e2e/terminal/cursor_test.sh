#!/bin/bash
# The terminal's own cursor through the first verb, for a screen reader that
# follows it: shown all the time, on the entry mark while a line is typed, on
# the first letter of the label of the option under the choice cursor while it
# moves, and at the bottom right corner of the grid at every other wait.
. "$(dirname "$0")/tmux_lib.sh"

# "shown row column" of the pane's cursor, 1-based.
cursor_now() {
    local flag y x
    read -r flag y x <<<"$(tm display-message -p -t "$PANE" '#{cursor_flag} #{cursor_y} #{cursor_x}')"
    echo "$flag $((y + 1)) $((x + 1))"
}
cursor_is() { [ "$(cursor_now)" = "1 $1 $2" ]; }
expect_cursor() {
    wait_until "the cursor shown at row $1, column $2 ($3); it is at $(cursor_now)" cursor_is "$1" "$2"
}
neutral() { expect_cursor 25 40 "$1"; }
option_and_cursor() { [ "$(option_now)" = "$1" ] && cursor_is 20 "$2"; }
# The cursor over option $1 and the terminal's cursor on its label at column $2.
expect_label() {
    wait_until "option $1 with the cursor on its label, column $2; cursor at $(cursor_now)" \
        option_and_cursor "$1" "$2"
}

start_shell
start_program
wait_step title
neutral "the title screen waits for S"
keys S
wait_step name
expect_cursor 13 3 "the name's entry mark"
type_text AYSE
expect_cursor 13 7 "the mark after the name typed"
keys Enter
wait_step section
expect_cursor 11 3 "the section's entry mark"
type_text OPA
keys Enter
wait_step instructions
neutral "the instructions wait for C"
keys C
wait_step speed
expect_cursor 11 3 "the speed's entry mark"
# The medium speed: 2 s on each option, time enough for a key to land on the
# option it was meant for, however busy the machine.
type_text 2
keys Enter
wait_step question

# Spelling of WRAP: ED, D, IED, OTHER under the cursor; OTHER is right.
expect_at 20 3 "ED"
for step in "1 3" "2 14" "3 24" "4 33"; do
    expect_label $step
done
pick_option 4
expect_at 17 32 "OTHER"
neutral "the label rising after the pick"

# Pronunciation of WRAPPED: D, T, ED, OTHER; T is right.
expect_at 5 1 "PRESS ANY KEY TO CHOOSE THE CORRECT"
for step in "1 4" "2 14" "3 25" "4 33"; do
    expect_label $step
done
pick_option 2

# The sentence: the entry mark after "? ", then after each letter typed.
expect_at 19 1 "AND COMPLETE THIS SENTENCE."
expect_cursor 20 3 "the answer's entry mark"
type_text "WRAPPED"
expect_cursor 20 10 "the mark after the answer typed"
keys Enter
expect_at 15 10 "CORRECT"
neutral "the pause after the right answer"
expect_at 19 3 "PRESS ANY KEY TO CONTINUE."
neutral "the score board"
keys F10
expect_at 21 1 "YOUR CHOICE: ?"
expect_cursor 21 16 "the teacher's menu entry mark"
keys 1 Enter
wait_program_end
expect_terminal_restored
echo "PASS"
