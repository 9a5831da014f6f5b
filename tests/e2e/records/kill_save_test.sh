#!/bin/bash
# SIGKILL in the middle of a save: the file under the score file's name is
# always a whole one, the earlier save or the new one, never a part, and
# temporary files do not pile up: a kill leaves at most one, and the next save
# of the same file clears it away once it is old enough (aged here with touch:
# a save leaves a young one alone, as it may be another machine's).
#   $1: the terminal program, $2: the save helper
. "$(dirname "$0")/../terminal/tmux_lib.sh"
HAMMER=$(readlink -f "${2:?usage: $0 zafirek2-term save-helper}")
[ -x "$HAMMER" ] || fail "not a program: $HAMMER"

PROGRAM_TRIALS=${PROGRAM_TRIALS:-4}
HAMMER_TRIALS=${HAMMER_TRIALS:-20}

random_pause() { sleep "0.$(printf '%03d' $((RANDOM % $1)))"; }

temporary_files() { find "$1" -maxdepth 1 -name '.*.tmp' | wc -l; }

# What a killed save left, made as old as it would be after a lesson.
age_leftovers() { find "$1" -maxdepth 1 -name '.*.tmp' -exec touch -d '2 hours ago' {} +; }

# 102 lines, each ending in CR LF, and a header naming the player as often as
# it holds the player's overall score.
check_score_file() {
    local file=$1 header names scores
    [ -f "$file" ] || fail "no score file $file"
    [ "$(wc -l <"$file")" = 102 ] || fail "score file cut: $(wc -l <"$file") lines"
    [ "$(grep -c $'\r$' "$file")" = 102 ] || fail "score file lines without CR LF"
    [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || fail "score file ends mid-line"
    header=$(head -1 "$file")
    names=$(grep -o "AYSEOPA" <<<"$header" | wc -l)
    scores=$(grep -o "OVERALL SCORES FOR AYSE:" <<<"$header" | wc -l)
    [ "$names" -ge 1 ] && [ "$names" = "$scores" ] ||
        fail "header mixed from two saves: $names names, $scores scores"
    echo "whole score file after $names saves"
}

# The program saving from the teacher's menu as fast as "4" can be answered.
for trial in $(seq "$PROGRAM_TRIALS"); do
    SOCKET="zafirek-records-$$-$trial"  # a fresh server for every kill
    start_shell
    start_program
    reach_first_word AYSE OPA
    keys F10
    expect_at 5 1 "TEACHER'S MENU"
    scorefile="$WORK/!AAYSE.ZF2"
    check_score_file "$scorefile"
    saves=()
    for _ in $(seq 300); do saves+=(4 Enter); done
    keys "${saves[@]}"
    random_pause 250
    kill -9 "$PROGRAM_PID"
    wait_until "the killed program to go" program_ended
    check_score_file "$scorefile"
    left=$(temporary_files "$WORK")
    [ "$left" -le 1 ] || fail "$left temporary files in the folder after $trial kills"
    age_leftovers "$WORK"
    tm kill-server 2>/dev/null
done
echo "program: $PROGRAM_TRIALS kills"

# A helper saving a 1 MiB file without a pause: most kills land mid-write.
HAMMER_DIR="$WORK/hammer"
mkdir -p "$HAMMER_DIR"
hammer_mid_save=0
PHASE="$WORK/phase"
for trial in $(seq "$HAMMER_TRIALS"); do
    rm -f "$PHASE"
    "$HAMMER" "$HAMMER_DIR" '!CSTUDE.ZF2' "$PHASE" &
    pid=$!
    wait_until "the first save" test -f "$HAMMER_DIR/!CSTUDE.ZF2"
    wait_until "the helper to start saving" test -s "$PHASE"
    random_pause 150
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
    [ "$(cat "$PHASE")" = 1 ] && hammer_mid_save=$((hammer_mid_save + 1))
    file="$HAMMER_DIR/!CSTUDE.ZF2"
    [ "$(stat -c %s "$file")" = 1048576 ] || fail "helper's file cut to $(stat -c %s "$file") bytes"
    first=$(head -1 "$file")
    last=$(tail -1 "$file")
    [ "${first#SAVE }" = "${last#END }" ] || fail "helper's file mixed: '$first' ... '$last'"
    left=$(temporary_files "$HAMMER_DIR")
    [ "$left" -le 1 ] || fail "$left temporary files in the folder after $trial kills"
    age_leftovers "$HAMMER_DIR"
done
echo "helper: $HAMMER_TRIALS kills, $hammer_mid_save of them in the middle of a save"
[ "$hammer_mid_save" -gt 0 ] || fail "no kill landed in the middle of a save"
echo "PASS"
