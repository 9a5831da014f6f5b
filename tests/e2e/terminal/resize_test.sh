#!/bin/bash
# A terminal too small for the 40 x 25 grid: a one-line request to enlarge it,
# the lesson paused meanwhile, and the whole screen drawn again once it fits.
. "$(dirname "$0")/tmux_lib.sh"

start_shell
# Started in a terminal that is too small: the request first, then the title.
tm resize-window -t "$PANE" -x 40 -y 24
start_program
wait_until "the request to enlarge at start" sh -c "tmux -L '$SOCKET' capture-pane -p -t '$PANE' | head -1 | grep -q 'nlarge'"
tm resize-window -t "$PANE" -x 80 -y 30
expect_at 3 8 "┌"

for size in "30 20" "39 30" "80 24"; do
    read -r width height <<<"$size"
    tm resize-window -t "$PANE" -x "$width" -y "$height"
    wait_until "the request to enlarge at $width x $height" \
        sh -c "tmux -L '$SOCKET' capture-pane -p -t '$PANE' | head -1 | grep -q 'nlarge'"
    [ "$(pane | sed -n '2,$p' | tr -d ' \n')" = "" ] || fail "more than the request on a small terminal"
    tm resize-window -t "$PANE" -x 80 -y 30
    expect_at 3 8 "┌"
    wait_step title
done

# Keys typed while it is too small wait typed ahead, in order, for the grid
# to be seen again: the S read then (the terminal holds no byte the program
# has not read) leaves the title only once the terminal fits, and the name
# typed behind it stands in the name entry.
tm resize-window -t "$PANE" -x 30 -y 20
wait_until "the request to enlarge" sh -c "tmux -L '$SOCKET' capture-pane -p -t '$PANE' | grep -q 'nlarge'"
keys S
type_text Q
wait_until "the program to read the S and the Q" tty_input_read
tm resize-window -t "$PANE" -x 80 -y 30
wait_step name
expect_row 13 "? Q"
keys BSpace
expect_row 13 "?"

# The choice cursor rests 3 s on each option at the slow speed, and not at
# all while the terminal is too small. Shrunk right after a step, most of the
# rest is still to come once the terminal fits again; a lesson whose time
# ran on meanwhile would step at once. (Each rest starts afresh, so counting
# steps could not tell.)
walk_steps name question AYSE OPA 1 || fail "the walk to the first question"
expect_at 19 2 "XXXXX"
wait_cursor_step
tm resize-window -t "$PANE" -x 30 -y 20
wait_until "the request to enlarge" sh -c "tmux -L '$SOCKET' capture-pane -p -t '$PANE' | grep -q 'nlarge'"
shrunk=$(now_ms)
sleep 4  # the time that passes while the lesson is paused, not a wait for anything
enlarged=$(now_ms)
tm resize-window -t "$PANE" -x 80 -y 30
expect_at 20 3 "ED"
wait_until "the cursor to step after the enlarging" option_is_not "$before"
# 1 s allowed for reading the pane.
rest_ms=$((3000 - (shrunk - stepped) - 1000))
[ $(($(now_ms) - enlarged)) -ge "$rest_ms" ] ||
    fail "the cursor stepped $(($(now_ms) - enlarged)) ms after the enlarging: the lesson ran on while paused"

# F10 on a small terminal stops the lesson as at any other time, and a key
# typed behind it waits for the teacher's menu.
tm resize-window -t "$PANE" -x 30 -y 20
wait_until "the request to enlarge" sh -c "tmux -L '$SOCKET' capture-pane -p -t '$PANE' | grep -q 'nlarge'"
keys F10
type_text 4
wait_until "the program to read F10 and the 4" tty_input_read
tm resize-window -t "$PANE" -x 80 -y 30
expect_at 8 1 "STOPPED AFTER QUESTION : 1"
expect_at 5 1 "TEACHER'S MENU"
expect_row 21 "YOUR CHOICE: ? 4"
[ -s "$WORK/!AAYSE.ZF2" ] || fail "no score file after the stop: $(ls "$WORK")"

kill -TERM "$PROGRAM_PID"
wait_program_end
expect_terminal_restored
echo "PASS"
