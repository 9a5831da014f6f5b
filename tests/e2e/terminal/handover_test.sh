#!/bin/bash
# GO TO PROGRAM MENU hands the terminal over: the program in our place finds
# the terminal as it was before the lesson. Without that program the error
# report stays on the screen, and is printed again on the restored terminal.
. "$(dirname "$0")/tmux_lib.sh"

start_shell

cat >"$WORK/NAVIKOR" <<'MENU'
#!/bin/sh
stty -g > navikor.stty
echo "$0" > navikor.ran
MENU
chmod +x "$WORK/NAVIKOR"
start_program
wait_step title
keys F10
expect_at 21 1 "YOUR CHOICE: ?"
keys 2 Enter
wait_program_end
[ -f "$WORK/navikor.ran" ] || fail "NAVIKOR did not run"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS from NAVIKOR"
cmp -s "$WORK/stty.before" "$WORK/navikor.stty" ||
    fail "NAVIKOR found the terminal changed: $(cat "$WORK/navikor.stty")"
expect_terminal_restored

rm "$WORK/NAVIKOR"
start_program
wait_step title
keys F10
expect_at 21 1 "YOUR CHOICE: ?"
keys 2 Enter
report="Error 53  at pgm-ctr: 130"
wait_until "the error report on the screen" sh -c "tmux -L '$SOCKET' capture-pane -p -t '$PANE' | grep -q '$report'"
keys x  # a key ends the wait that keeps the report up
wait_program_end
[ "$EXIT_STATUS" != 0 ] || fail "a failed hand-over ended with status 0"
expect_terminal_restored
pane | grep -q "^$report" || fail "the report was not printed on the restored terminal"
echo "PASS"
