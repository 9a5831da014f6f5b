#!/bin/bash
# Without a terminal on both standard input and output the program does not
# start: it says why on standard error, writes nothing to standard output and
# leaves the terminal it has alone.
. "$(dirname "$0")/tmux_lib.sh"

start_shell
# name | how the program is started from the shell
cases=(
    "input from /dev/null|'$PROGRAM' < /dev/null > out.txt 2> err.txt"
    "output to a file|'$PROGRAM' > out.txt 2> err.txt"
    "input from a pipe|echo S | '$PROGRAM' 2> err.txt"
)
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    command=${entry#*|}
    rm -f "$WORK"/out.txt "$WORK"/err.txt "$WORK"/done
    keys "stty -g > stty.before; $command; echo \$? > exit.status; stty -g > stty.after; touch done" Enter
    wait_until "the program to give up ($name)" test -f "$WORK/done"
    [ "$(cat "$WORK/exit.status")" = 1 ] || fail "$name: exit status $(cat "$WORK/exit.status")"
    grep -q "^Error 5  at pgm-ctr: 120" "$WORK/err.txt" || fail "$name: no error report: $(cat "$WORK/err.txt")"
    grep -q "not a terminal" "$WORK/err.txt" || fail "$name: no reason given: $(cat "$WORK/err.txt")"
    [ ! -s "$WORK/out.txt" ] || fail "$name: wrote to standard output: $(cat -v "$WORK/out.txt")"
    expect_terminal_restored
done
echo "PASS"
