#!/bin/bash
# Every way the program can be ended from outside leaves the terminal as it
# was. SIGTERM, SIGHUP, SIGINT and SIGQUIT ask it to close: a lesson in progress is
# saved first and the program ends normally. A crash signal ends it with the
# signal, after the terminal has been put back.
. "$(dirname "$0")/tmux_lib.sh"

# A sanitizer build would report the crash itself instead of dying of it.
export ASAN_OPTIONS="handle_segv=0:handle_abort=0:detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
start_shell

# signal | where it arrives | exit status | a score file expected
cases=(
    "TERM|lesson|0|yes"
    "HUP|lesson|0|yes"
    "INT|lesson|0|yes"
    "QUIT|lesson|0|yes"
    "TERM|title|0|no"
    "SEGV|lesson|139|no"
    "ABRT|title|134|no"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r signal where status saved <<<"$entry"
    rm -f "$WORK"/*.ZF2
    start_program
    if [ "$where" = lesson ]; then
        reach_first_word MEHMET OPC
        expect_at 19 2 "XXXXX"
    else
        wait_step title
    fi
    kill -"$signal" "$PROGRAM_PID"
    wait_program_end
    [ "$EXIT_STATUS" = "$status" ] || fail "SIG$signal: exit status $EXIT_STATUS, not $status"
    if [ "$saved" = yes ]; then
        [ -s "$WORK/!CMEHME.ZF2" ] || fail "SIG$signal: the lesson was not saved: $(ls "$WORK")"
    fi
    expect_terminal_restored
done
echo "PASS"
