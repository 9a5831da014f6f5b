#!/bin/bash
# A lesson in the terminal from the title to the teacher's menu: login, speed,
# a wrong and a right pick, a wrong and a right typed answer, the score board,
# F10, saving again from the menu and returning to the shell; then the score
# file on disk and the terminal as it was.
. "$(dirname "$0")/tmux_lib.sh"

start_shell
start_program
# At the medium speed the cursor rests 2 s on each option: time enough for a
# key to land on the option it was meant for, however busy the machine.
reach_first_word AYSE OPA 2

# Spelling of WRAP: a wrong pick (option 1), then the right one (4, OTHER).
expect_at 10 15 "WRAP"
expect_at 20 3 "ED"
pick_option 1
expect_at 15 10 "WRONG"
pick_option 4
# Pronunciation of WRAPPED: T, option 2.
expect_at 5 1 "PRESS ANY KEY TO CHOOSE THE CORRECT"
expect_at 10 15 "WRAPPED"
pick_option 2

# The sentence screen follows "CORRECT" at once. The answer first in lower
# case (wrong), then right.
expect_at 19 1 "AND COMPLETE THIS SENTENCE."
expect_row 20 "?"
type_text "wrapped"
keys Enter
expect_at 21 1 "PRESS ANY KEY TO WRITE YOUR ANSWER AGAIN"
expect_at 14 10 "WDRAPPE"
keys x
expect_row 20 "?"
type_text "WRAPPED"
keys Enter
expect_at 15 10 "CORRECT"
expect_at 10 1 "SAM WRAPPED THE GIFT."
expect_at 19 3 "PRESS ANY KEY TO CONTINUE."
expect_row 7 "AYSE  SCORE:  2"
keys Down
expect_at 3 10 "WORD #  2"

# F10 stops the lesson: the stop screen saves and the teacher's menu opens.
keys F10
expect_at 5 1 "TEACHER'S MENU"
expect_at 21 1 "YOUR CHOICE: ?"
scorefile="$WORK/!AAYSE.ZF2"
[ -f "$scorefile" ] || fail "no score file after the stop screen: $(ls "$WORK")"
rm "$scorefile"
keys 4 Enter
wait_until "the score file saved again" test -s "$scorefile"
expect_at 21 1 "YOUR CHOICE: ?"
keys 1 Enter
wait_program_end
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after RETURN TO DOS"

# The score file: 102 lines ending in CR LF, the player in the header, and
# word 1's picks and typed answers in its log line.
[ "$(wc -l <"$scorefile")" = 102 ] || fail "score file has $(wc -l <"$scorefile") lines"
[ "$(grep -c $'\r$' "$scorefile")" = 102 ] || fail "score file lines do not end in CR LF"
head -1 "$scorefile" | grep -q "AYSE" || fail "login name missing from the header"
head -1 "$scorefile" | grep -q "OPA" || fail "section missing from the header"
sed -n 3p "$scorefile" | grep -q "^ 1\.  1 WRONG// 4 RIGHT// 2 RIGHT//wrapped WRAPPED " ||
    fail "word 1's log line reads: $(sed -n 3p "$scorefile" | cat -A)"

expect_terminal_restored
echo "PASS"
