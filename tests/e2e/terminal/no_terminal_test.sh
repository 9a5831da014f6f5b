#!/bin/bash
# Without a terminal it can use on both standard input and output the program
# does not start: it says why on standard error, writes nothing to standard
# output and leaves the terminal it has alone.
. "$(dirname "$0")/tmux_lib.sh"

start_shell
# name | the reason it gives | how the program is started from the shell
cases=(
    "input from /dev/null|not a terminal|'$PROGRAM' < /dev/null > out.txt 2> err.txt"
    "output to a file|not a terminal|'$PROGRAM' > out.txt 2> err.txt"
    "input from a pipe|not a terminal|echo S | '$PROGRAM' 2> err.txt"
    "an unknown terminal type|'no-such-terminal' is not known|TERM=no-such-terminal '$PROGRAM' 2> err.txt"
    "a terminal without cursor addressing|'dumb' cannot place the cursor|TERM=dumb '$PROGRAM' 2> err.txt"
)
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    rest=${entry#*|}
    reason=${rest%%|*}
    command=${rest#*|}
    rm -f "$WORK"/out.txt "$WORK"/err.txt "$WORK"/done
    keys "stty -g > stty.before; $command; echo \$? > exit.status; stty -g > stty.after; touch done" Enter
    wait_until "the program to give up ($name)" test -f "$WORK/done"
    [ "$(cat "$WORK/exit.status")" = 1 ] || fail "$name: exit status $(cat "$WORK/exit.status")"
    grep -q "^Error 5  at pgm-ctr: 120" "$WORK/err.txt" || fail "$name: no error report: $(cat "$WORK/err.txt")"
    grep -qF "$reason" "$WORK/err.txt" || fail "$name: no reason given: $(cat "$WORK/err.txt")"
    [ ! -s "$WORK/out.txt" ] || fail "$name: wrote to standard output: $(cat -v "$WORK/out.txt")"
    expect_terminal_restored
done
echo "PASS"
