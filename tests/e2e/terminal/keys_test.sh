#!/bin/bash
# Keys as the terminal sends them, decoded into the program's key texts and
# seen through line entry at the login: each step sends keys and gives the
# line entry row expected after them ("? " and the typed text).
. "$(dirname "$0")/tmux_lib.sh"

start_shell
start_program
wait_step title
send_step_keys title
wait_step name
ENTRY_ROW=13
expect_row $ENTRY_ROW "?"
# The entry mark after "? " is an inverted cell, and the only one.
marks=$(tm capture-pane -p -e -t "$PANE" | grep -cE $'\e\\[([0-9]+;)*7(;[0-9]+)*m')
[ "$marks" = 1 ] || fail "$marks rows with an inverted cell, not the one entry mark"
tm capture-pane -p -e -t "$PANE" | sed -n ${ENTRY_ROW}p | grep -qE $'^(\e\\[[0-9;]*m)*[?] (\e\\[[0-9;]*m)+ ' ||
    fail "the entry mark is not right after the prompt"

# A key without a character is typed as byte 0, drawn with the glyph of code 0:
# one mark per key shows each escape sequence arrived as one key.
NUL="▫"
steps=(
    "literal AB|? AB"
    "key BSpace|? A"                 # Backspace sending 127
    "key C-h|?"                      # Backspace sending 8
    "literal CD|? CD"
    "key Left|? C"                   # the left arrow erases like Backspace
    "key Escape|?"                   # Esc alone empties the line
    "literal XYZ|? XYZ"
    "key Escape A|? A"               # Esc right before a letter still stands alone
    "key F1 F9 F11 F12 Up Down Right Home End PPage NPage IC DC|? A${NUL}${NUL}${NUL}${NUL}${NUL}${NUL}${NUL}${NUL}${NUL}${NUL}${NUL}${NUL}${NUL}"
    "key Escape|?"
    "literal ÇĞİÖŞÜçğıöşü|? ÇĞİÖŞÜçğıöşü"   # UTF-8 letters become code page 857 and back
    "key Escape|?"
    "literal éßЖ€B|? B"              # other non-ASCII letters are not keys
    "key C-c C-a C-b C-z|? B♥☺☻→"    # control keys arrive as characters 3, 1, 2, 26
    "key Escape|?"
)
for step in "${steps[@]}"; do
    action=${step%%|*}
    expected=${step#*|}
    read -r how rest <<<"$action"
    if [ "$how" = literal ]; then
        type_text "$rest"
    else
        # shellcheck disable=SC2086
        keys $rest
    fi
    expect_row $ENTRY_ROW "$expected"
done

# Enter ends the entry with the line as typed.
send_step_keys name ALI
wait_step section

kill -TERM "$PROGRAM_PID"
wait_program_end
expect_terminal_restored
echo "PASS"
