#!/bin/bash
# Real faults of the machine while the program saves, set up for real: a
# file-size limit, too few file descriptors, a folder that may not be
# written, a read-only score file, a removed folder, and (as root) a full and
# a read-only file system. Each shows its report, keeps the earlier file and
# leaves no temporary file; the teacher's menu follows and "4" tries again.
# A fault that cannot be set up here is skipped with a message.
. "$(dirname "$0")/tmux_lib.sh"

REAL_PROGRAM=$PROGRAM
PROGRAM="$WORK/in_folder.sh"
NOBODY=65534
MOUNTS=()
cleanup_faults() {
    for mount in "${MOUNTS[@]}"; do umount "$mount" 2>/dev/null; done
    chmod -R u+rwx "$WORK" 2>/dev/null
    cleanup
}
trap cleanup_faults EXIT

skip() { echo "SKIPPED: $*"; }
require_tool() {
    command -v "$1" >/dev/null && return 0
    [ "${CI:-}" = true ] && fail "$1 is not installed"
    skip "$1 is not installed"
    return 1
}

# The program is started in folder $1, after the shell commands $2 (limits).
# As root it runs as another user when $3 is "other", as root cannot be
# refused a write.
run_in() {
    local folder=$1 limits=$2 as=${3:-}
    local runas=""
    [ "$as" = other ] && [ "$(id -u)" = 0 ] &&
        runas="setpriv --reuid=$NOBODY --regid=$NOBODY --clear-groups --"
    cat >"$PROGRAM" <<RUN
#!/bin/bash
cd '$folder' || exit 99
$limits
exec $runas '$REAL_PROGRAM'
RUN
    chmod +x "$PROGRAM"
    start_program
}

pane_has() { pane | grep -qF -- "$1"; }
expect_report() { wait_until "the report '$1'" pane_has "$1"; }

# F10 at the title: the stop screen saves "!.ZF2" (no player yet).
stop_and_expect_report() {
    expect_at 18 2 "PRESS S TO START THE LESSON"
    keys F10
    expect_report "$1"
}

# After a report: a key, the teacher's menu, "4" again.
menu_after_report() {
    keys Space
    expect_at 5 1 "TEACHER'S MENU"
    expect_at 21 1 "YOUR CHOICE: ?"
}

end_with_choice_1() {
    keys 1 Enter
    wait_program_end
    [ "$EXIT_STATUS" = 0 ] || fail "$1: exit status $EXIT_STATUS, not 0"
    expect_terminal_restored
}

no_temporaries_in() {
    local left
    left=$(find "$1" -maxdepth 1 -name '.*.tmp' | wc -l)
    [ "$left" = 0 ] || fail "$left temporary files left in $1"
}

whole_file() {
    [ "$(wc -l <"$1")" = 102 ] && [ "$(grep -c $'\r$' "$1")" = 102 ]
}

EARLIER=$'earlier scores\r\n'
new_folder() {
    local folder="$WORK/$1"
    mkdir -p "$folder"
    printf '%s' "$EARLIER" >"$folder/!.ZF2"
    echo "$folder"
}
expect_earlier_in() {
    [ "$(cat "$1/!.ZF2")" = "$(printf '%s' "$EARLIER")" ] || fail "$2: the earlier score file changed"
}

start_shell

# --- a file-size limit (ulimit -f): the disk-full report, and no end by SIGXFSZ
folder=$(new_folder size-limit)
run_in "$folder" "ulimit -f 0"
stop_and_expect_report "Error 61  at pgm-ctr: 410"
menu_after_report
keys 4 Enter
expect_report "Error 61  at pgm-ctr: 410"
menu_after_report
end_with_choice_1 "file-size limit"
expect_earlier_in "$folder" "file-size limit"
no_temporaries_in "$folder"
echo "file-size limit: report 61, earlier file kept"

# --- too few file descriptors (ulimit -n): the limit of the running program
# lowered to the descriptors it holds, so the save can open none; raised
# again, "4" saves.
folder=$(new_folder fd-limit)
if require_tool prlimit; then
    run_in "$folder" ""
    expect_at 18 2 "PRESS S TO START THE LESSON"
    held=$(find "/proc/$PROGRAM_PID/fd" -mindepth 1 -maxdepth 1 | wc -l)
    found_limit=$(prlimit --pid "$PROGRAM_PID" --nofile --output SOFT --noheadings)
    prlimit --pid "$PROGRAM_PID" --nofile="$held:" || fail "cannot lower the descriptor limit"
    keys F10
    expect_report "Error 67  at pgm-ctr: 410"
    expect_earlier_in "$folder" "descriptor limit"
    menu_after_report
    prlimit --pid "$PROGRAM_PID" --nofile="$found_limit:" || fail "cannot raise the descriptor limit"
    keys 4 Enter
    wait_until "the save once descriptors are free" whole_file "$folder/!.ZF2"
    expect_at 5 1 "TEACHER'S MENU"
    end_with_choice_1 "descriptor limit"
    no_temporaries_in "$folder"
    echo "descriptor limit of $held: report 67, then saved"
fi

# --- a folder without write permission: 75; once it may be written, "4" saves
folder=$(new_folder no-write)
[ "$(id -u)" = 0 ] && chown -R "$NOBODY:$NOBODY" "$folder"
chmod 0555 "$folder"
run_in "$folder" "" other
stop_and_expect_report "Error 75  at pgm-ctr: 410"
expect_earlier_in "$folder" "folder without write permission"
menu_after_report
chmod 0755 "$folder"
keys 4 Enter
wait_until "the save once the folder may be written" whole_file "$folder/!.ZF2"
expect_at 5 1 "TEACHER'S MENU"
end_with_choice_1 "folder without write permission"
no_temporaries_in "$folder"
echo "folder without write permission: report 75, then saved"

# --- a read-only score file in a folder that may be written: 75, file as it was
folder=$(new_folder read-only-file)
[ "$(id -u)" = 0 ] && chown -R "$NOBODY:$NOBODY" "$folder"
chmod 0444 "$folder/!.ZF2"
run_in "$folder" "" other
stop_and_expect_report "Error 75  at pgm-ctr: 410"
menu_after_report
end_with_choice_1 "read-only score file"
expect_earlier_in "$folder" "read-only score file"
[ "$(stat -c %a "$folder/!.ZF2")" = 444 ] || fail "read-only score file: mode now $(stat -c %a "$folder/!.ZF2")"
no_temporaries_in "$folder"
echo "read-only score file: report 75, file and mode kept"

# --- the folder removed under the program: 76, for the save and for NAVIKOR
folder="$WORK/removed"
mkdir -p "$folder"
run_in "$folder" ""
expect_at 18 2 "PRESS S TO START THE LESSON"
rmdir "$folder"
keys F10
expect_report "Error 76  at pgm-ctr: 410"
menu_after_report
keys 4 Enter
expect_report "Error 76  at pgm-ctr: 410"
menu_after_report
keys 2 Enter
expect_report "Error 76  at pgm-ctr: 130"
wait_program_end
[ "$EXIT_STATUS" = 1 ] || fail "removed folder: exit status $EXIT_STATUS after the NAVIKOR report"
keys C-l
expect_terminal_restored
echo "removed folder: report 76 for the save and for NAVIKOR"

# --- as root: a full and a read-only file system of their own
if [ "$(id -u)" != 0 ]; then
    skip "a full and a read-only file system need root"
elif require_tool mount && require_tool umount; then
    full="$WORK/full"
    mkdir -p "$full"
    if ! mount -t tmpfs -o size=64k,mode=0777 zafirek-full "$full" 2>"$WORK/mount.err"; then
        skip "cannot mount a file system here: $(cat "$WORK/mount.err")"
    else
        MOUNTS+=("$full")
        printf '%s' "$EARLIER" >"$full/!.ZF2"
        dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null
        run_in "$full" ""
        stop_and_expect_report "Error 61  at pgm-ctr: 410"
        expect_earlier_in "$full" "full disk"
        menu_after_report
        rm "$full/filler"
        keys 4 Enter
        wait_until "the save once there is room" whole_file "$full/!.ZF2"
        expect_at 5 1 "TEACHER'S MENU"
        end_with_choice_1 "full disk"
        no_temporaries_in "$full"
        echo "full file system: report 61, then saved"

        protected="$WORK/protected"
        mkdir -p "$protected"
        mount -t tmpfs -o size=64k,mode=0777 zafirek-protected "$protected" || fail "second mount"
        MOUNTS+=("$protected")
        printf '%s' "$EARLIER" >"$protected/!.ZF2"
        mount -o remount,ro "$protected" || fail "cannot make the file system read-only"
        run_in "$protected" ""
        stop_and_expect_report "Error 70  at pgm-ctr: 410"
        expect_earlier_in "$protected" "write-protected disk"
        menu_after_report
        mount -o remount,rw "$protected" || fail "cannot make the file system writable again"
        keys 4 Enter
        wait_until "the save once writable" whole_file "$protected/!.ZF2"
        expect_at 5 1 "TEACHER'S MENU"
        end_with_choice_1 "write-protected disk"
        no_temporaries_in "$protected"
        echo "read-only file system: report 70, then saved"
    fi
fi
echo "PASS"
