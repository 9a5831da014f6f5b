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

# Keys typed while it is too small go nowhere.
tm resize-window -t "$PANE" -x 30 -y 20
wait_until "the request to enlarge" sh -c "tmux -L '$SOCKET' capture-pane -p -t '$PANE' | grep -q 'nlarge'"
keys S
sleep 0.3
tm resize-window -t "$PANE" -x 80 -y 30
wait_step title

# The choice cursor rests 1 s on each option at the fast speed. Shrunk for
# 2.5 s it must stand where it stood (or one step on), not two or three on.
reach_first_word
expect_at 19 2 "XXXXX"
option_now() {
    local option
    for option in 1 2 3 4; do
        is_at 19 $((10 * option - 8)) "XXXXX" && { echo "$option"; return; }
    done
    echo 0
}
before=$(option_now)
tm resize-window -t "$PANE" -x 30 -y 20
sleep 2.5
tm resize-window -t "$PANE" -x 80 -y 30
expect_at 20 3 "ED"
after=$(option_now)
steps=$(((after - before + 4) % 4))
[ "$before" != 0 ] && [ "$after" != 0 ] && [ "$steps" -le 1 ] ||
    fail "the cursor moved from option $before to $after while the lesson was paused"

kill -TERM "$PROGRAM_PID"
wait_program_end
expect_terminal_restored
echo "PASS"
