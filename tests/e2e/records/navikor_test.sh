#!/bin/bash
# "2. GO TO PROGRAM MENU" replaces the program by NAVIKOR from the current
# directory, in the same process (never through a shell); a missing NAVIKOR
# gives the report for error 53 and one that cannot run the report for 75.
#   $1: the terminal program
. "$(dirname "$0")/../terminal/tmux_lib.sh"

to_menu() {
    start_program
    wait_step title
    keys F10
    expect_at 5 1 "TEACHER'S MENU"
    expect_at 21 1 "YOUR CHOICE: ?"
}

start_shell

# A NAVIKOR that notes its process id and its arguments.
cat >"$WORK/NAVIKOR" <<'NAV'
#!/bin/sh
echo "$$ $#" > navikor.ran
NAV
chmod 755 "$WORK/NAVIKOR"
to_menu
pid=$PROGRAM_PID
keys 2 Enter
wait_program_end
[ -s "$WORK/navikor.ran" ] || fail "NAVIKOR did not run"
read -r ran_pid ran_args <"$WORK/navikor.ran"
[ "$ran_pid" = "$pid" ] || fail "NAVIKOR ran as process $ran_pid, not in place of $pid"
[ "$ran_args" = 0 ] || fail "NAVIKOR got $ran_args arguments"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS from NAVIKOR"
expect_terminal_restored
keys clear Enter

for case in "missing:53" "not executable:75"; do
    rm -f "$WORK/navikor.ran"
    if [ "${case%%:*}" = missing ]; then
        rm -f "$WORK/NAVIKOR"
    else
        printf '#!/bin/sh\necho ran > navikor.ran\n' >"$WORK/NAVIKOR"
        chmod 644 "$WORK/NAVIKOR"
    fi
    to_menu
    keys 2 Enter
    expect_at 23 1 "Error ${case##*:}  at pgm-ctr: 130"
    keys Space  # the report is held until a key
    wait_program_end
    [ "$EXIT_STATUS" != 0 ] || fail "exit status 0 with NAVIKOR ${case%%:*}"
    [ ! -e "$WORK/navikor.ran" ] || fail "NAVIKOR ran although ${case%%:*}"
    expect_terminal_restored
    keys clear Enter
done
echo "PASS"
