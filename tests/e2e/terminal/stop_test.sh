#!/bin/bash
# A stop from outside (kill -TSTP, a job-control shell) gives the terminal
# back as it was found and stops the program; a continue takes the terminal
# again, redraws the whole screen and goes on with the lesson and the keys
# typed ahead. A stop at any moment of the program's end never crashes it.
# Ctrl+Z typed while the program holds the terminal is an ordinary key.
. "$(dirname "$0")/tmux_lib.sh"

END_TRIALS=${END_TRIALS:-15}

process_state() { ps -o stat= -p "$1" 2>/dev/null | cut -c1; }
is_stopped() { [ "$(process_state "$1")" = T ]; }
stopped_or_ended() { is_stopped "$PROGRAM_PID" || program_ended; }
pane_tty_modes() { stty -g -F "$(pane_flag pane_tty)"; }
# Checks that read the pane afresh on every try of wait_until.
alternate_screen_is() { [ "$(pane_flag alternate_on)" = "$1" ]; }
pane_is() { [ "$(pane)" = "$1" ]; }
pane_modes_are() { [ "$(pane_tty_modes)" = "$1" ]; }

# The terminal as the shell had it, while the program is stopped.
expect_given_back() {
    wait_until "the main screen back" alternate_screen_is 0
    [ "$(pane_flag cursor_flag)" = 1 ] || fail "cursor left hidden by the stop"
    [ "$(pane_flag keypad_cursor_flag)" = 0 ] || fail "cursor keys left in application mode by the stop"
    [ "$(pane_tty_modes)" = "$(cat "$WORK/stty.before")" ] ||
        fail "terminal modes not given back by the stop: $(pane_tty_modes)"
}

start_shell

# --- the program started through a script: stop and continue from outside ---
start_program
expect_at 18 2 "PRESS S TO START THE LESSON"
keys C-z
keys S
expect_at 10 2 "WRITE YOUR LOGIN NAME, PLEASE."
is_stopped "$PROGRAM_PID" && fail "Ctrl+Z typed stopped the program"
type_text AYSE
keys Enter
expect_at 10 2 "WRITE YOUR SECTION"
program_modes=$(pane_tty_modes)

kill -TSTP "$PROGRAM_PID"
wait_until "the program to stop" is_stopped "$PROGRAM_PID"
expect_given_back
# Typed while stopped (the terminal echoes them): the keys wait for the program.
type_text OPA
kill -CONT "$PROGRAM_PID"
wait_until "the alternate screen again" alternate_screen_is 1
expect_at 10 2 "WRITE YOUR SECTION"
[ "$(pane_tty_modes)" = "$program_modes" ] || fail "terminal modes not taken again"
keys Enter
expect_at 18 2 "PRESS C TO CONTINUE."

# Stopped by SIGSTOP, which no program can catch, while someone writes over
# the screen and changes the modes: the continue puts all of it back.
screen_before=$(pane)
kill -STOP "$PROGRAM_PID"
wait_until "the program to stop" is_stopped "$PROGRAM_PID"
printf '\033[2J\033[HSCRIBBLED OVER' >"$(pane_flag pane_tty)"
stty -F "$(pane_flag pane_tty)" sane
expect_at 1 1 "SCRIBBLED OVER"
kill -CONT "$PROGRAM_PID"
expect_at 18 2 "PRESS C TO CONTINUE."
wait_until "the whole screen as before" pane_is "$screen_before"
wait_until "the modes taken again" pane_modes_are "$program_modes"
keys C
expect_at 10 1 "ENTER 1, 2 OR 3, PLEASE."
keys 3 Enter
expect_at 3 10 "WORD #  1"
expect_at 19 2 "XXXXX"

# In the middle of the lesson: the lesson stands still while stopped.
kill -TSTP "$PROGRAM_PID"
wait_until "the program to stop" is_stopped "$PROGRAM_PID"
expect_given_back
kill -CONT "$PROGRAM_PID"
expect_at 3 10 "WORD #  1"
expect_at 19 2 "XXXXX"
keys F10
expect_at 5 1 "TEACHER'S MENU"
keys 1 Enter
wait_program_end
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the stops"
keys C-l  # the shell's screen still shows the echo of what was typed while stopped
expect_terminal_restored

# --- a stop at the end of the program: "1" Enter typed, then at once a stop
# from outside, landing before, while or after the terminal is given back
# (acted on only while the program still holds the terminal).
stops=0
for trial in $(seq "$END_TRIALS"); do
    start_program
    expect_at 18 2 "PRESS S TO START THE LESSON"
    keys F10
    expect_at 5 1 "TEACHER'S MENU"
    expect_at 21 1 "YOUR CHOICE: ?"
    keys 1 Enter
    kill -TSTP "$PROGRAM_PID" 2>/dev/null  # perhaps ended already
    wait_until "the program to stop or end" stopped_or_ended
    if is_stopped "$PROGRAM_PID"; then
        stops=$((stops + 1))
        expect_given_back
        kill -CONT "$PROGRAM_PID" 2>/dev/null
    fi
    wait_program_end
    [ "$EXIT_STATUS" = 0 ] || fail "trial $trial: exit status $EXIT_STATUS, not 0"
    expect_terminal_restored
done
echo "$END_TRIALS stops sent at the end of the program, $stops of them before it ended"

# --- a job-control shell: the program stops, the shell takes the terminal,
# and fg brings the lesson back.
tm kill-server 2>/dev/null
SOCKET="$SOCKET-jobs"  # a fresh server
start_shell
keys "stty -g > stty.before" Enter
wait_until "the modes noted" test -s "$WORK/stty.before"
keys "'$PROGRAM'" Enter
PROGRAM_PID=
wait_until "the program under the shell" sh -c "pgrep -P '$(pane_flag pane_pid)' >/dev/null"
PROGRAM_PID=$(pgrep -P "$(pane_flag pane_pid)" | head -1)
# At the slow speed the choice cursor rests 3 s on each option.
reach_first_word AYSE OPA 1
expect_at 19 2 "XXXXX"
# Stopped right after a step of the cursor, most of its 3 s rest is still to come.
wait_cursor_step
kill -TSTP "$PROGRAM_PID"
wait_until "the shell to report the stop" sh -c "tmux -L '$SOCKET' capture-pane -p -t '$PANE' | grep -q Stopped"
stopped=$(now_ms)
wait_until "a shell prompt" last_row_is '$'
keys "stty -g > stty.stopped" Enter
wait_until "the modes noted" test -s "$WORK/stty.stopped"
cmp -s "$WORK/stty.before" "$WORK/stty.stopped" || fail "the shell found other modes after the stop"
# A bare continue finds the terminal the shell's: the program stops again, as
# a background job that needs its terminal does, leaves the terminal to the
# shell, and the lesson stands still; fg brings it back.
cpu_time() { cut -d' ' -f1 "/proc/$PROGRAM_PID/schedstat"; }
stopped_since_cpu_time() { is_stopped "$PROGRAM_PID" && [ "$(cpu_time)" != "$1" ]; }
cpu_before=$(cpu_time)
kill -CONT "$PROGRAM_PID"
wait_until "the program to run and stop again" stopped_since_cpu_time "$cpu_before"
[ "$(pane_flag alternate_on)" = 0 ] || fail "the program took the screen from the shell"
keys "stty -g > stty.continued" Enter
wait_until "the modes noted" test -s "$WORK/stty.continued"
cmp -s "$WORK/stty.before" "$WORK/stty.continued" || fail "the continue changed the shell's modes"
sleep 4  # the time that passes while the lesson stands still, not a wait for anything
continued=$(now_ms)
keys "fg" Enter
expect_at 20 3 "ED"
wait_until "the cursor to step after fg" option_is_not "$before"
# The rest of the rest comes after fg (1 s allowed for reading the pane); a
# lesson whose time ran on while stopped would step at once.
rest_ms=$((3000 - (stopped - stepped) - 1000))
[ $(($(now_ms) - continued)) -ge "$rest_ms" ] ||
    fail "the cursor stepped $(($(now_ms) - continued)) ms after fg: the lesson ran on while stopped"
keys F10
expect_at 5 1 "TEACHER'S MENU"
keys 1 Enter
wait_until "a shell prompt" last_row_is '$'
keys "echo status \$?" Enter
wait_until "the exit status" sh -c "tmux -L '$SOCKET' capture-pane -p -t '$PANE' | grep -qx 'status 0'"
[ "$(pane_flag alternate_on)" = 0 ] || fail "still on the alternate screen"
[ "$(pane_flag cursor_flag)" = 1 ] || fail "cursor left hidden"

# Ctrl+Z typed right behind "1" Enter: read as a key, or, once the terminal
# is the shell's again, a stop that the ending program drops. Were it ever
# acted on, the shell would report it and fg would end the program.
pane_shows() { tm capture-pane -p -t "$PANE" | grep -q "$1"; }
# A Ctrl+Z that comes just as the program has ended, before the shell has the
# terminal back, stops nobody and is only echoed: "^Z" stands before the prompt.
at_prompt() { last_row_is '$' || last_row_is '^Z$'; }
stopped_or_prompt() { pane_shows Stopped || at_prompt; }
cleared() { ! pane_shows '^status ' && ! pane_shows Stopped && last_row_is '$'; }
typed_stops=0
for trial in $(seq "$END_TRIALS"); do
    keys clear Enter
    wait_until "a clear screen" cleared
    keys "'$PROGRAM'" Enter
    expect_at 18 2 "PRESS S TO START THE LESSON"
    keys F10
    expect_at 21 1 "YOUR CHOICE: ?"
    keys 1 Enter
    # Not a wait for anything: a jitter that spreads Ctrl+Z over the ending.
    sleep "0.$((RANDOM % 3))$((RANDOM % 10))"
    keys C-z
    wait_until "the program to end or stop" stopped_or_prompt
    if pane_shows Stopped; then
        typed_stops=$((typed_stops + 1))
        wait_until "a shell prompt" at_prompt
        keys fg Enter
        wait_until "a shell prompt after fg" at_prompt
    fi
    keys "echo status \$?" Enter
    wait_until "the exit status" pane_shows '^status '
    pane_shows '^status 0$' || fail "trial $trial: $(pane | grep '^status ')"
    [ "$(pane_flag alternate_on)" = 0 ] || fail "trial $trial: still on the alternate screen"
    [ "$(pane_flag cursor_flag)" = 1 ] || fail "trial $trial: cursor left hidden"
done
echo "Ctrl+Z behind the last key: $END_TRIALS runs, $typed_stops stopped the ending program"
echo "PASS"
