#!/bin/bash
# The folder the program was started in taken away under it and brought back
# at the same path: removed and made again, and a FAT stick (fusefat on an
# image made with mkfs.vfat) pulled and put back. While it is away "4" gives
# the report for a folder that is gone (76); once it is back, "4" saves there.
# The stick pulled and its mount point left behind, empty, on the PC's own
# disk: 76 as well, and nothing written there; pulled in the middle of saves:
# 76 every time. And the stick full: the full disk's report, although fusefat
# says EPERM.
#   $1: the terminal program, $2: the save hammer
# The stick is skipped where fusefat or FUSE is missing, failing under CI=true.
. "$(dirname "$0")/../terminal/tmux_lib.sh"

HAMMER=$(readlink -f "${2:?usage: $0 zafirek2-term save-hammer}")
REAL_PROGRAM=$PROGRAM
PROGRAM="$WORK/in_folder.sh"
DRIVER=""
hammer=""
cleanup_stick() {
    [ -n "$hammer" ] && kill -9 "$hammer" 2>/dev/null
    mountpoint -q "$WORK/media/STICK" 2>/dev/null && umount -l "$WORK/media/STICK"
    if [ -n "$DRIVER" ]; then
        kill -9 "$DRIVER" 2>/dev/null
        wait "$DRIVER" 2>/dev/null
    fi
    cleanup
}
trap cleanup_stick EXIT

# The program started in folder $1.
run_in() {
    printf '#!/bin/bash\ncd %q || exit 99\nexec %q\n' "$1" "$REAL_PROGRAM" >"$PROGRAM"
    chmod +x "$PROGRAM"
    start_program
}
pane_has() { pane | grep -qF -- "$1"; }
expect_report() { wait_until "the report '$1'" pane_has "$1"; }
saved_in() { [ -s "$1/!.ZF2" ]; }

# A lesson's folder taken away by the command $2 and brought back by $3.
away_and_back() {
    local folder=$1 take_away=$2 bring_back=$3
    run_in "$folder"
    expect_at 18 2 "PRESS S TO START THE LESSON"
    keys F10  # the stop screen saves "!.ZF2" and opens the teacher's menu
    expect_at 5 1 "TEACHER'S MENU"
    wait_until "the first save" saved_in "$folder"
    $take_away
    keys 4 Enter
    expect_report "Error 76  at pgm-ctr: 410"
    keys Space
    expect_at 5 1 "TEACHER'S MENU"
    $bring_back
    rm -f "$folder/!.ZF2"  # what the stick held is no proof of a save
    keys 4 Enter
    wait_until "the save into the folder brought back" saved_in "$folder"
    expect_at 5 1 "TEACHER'S MENU"
    keys 1 Enter
    wait_program_end
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
    [ -z "$(find "$folder" -maxdepth 1 -name '.*.tmp')" ] || fail "temporary files left in $folder"
}

start_shell

# --- removed and made again
CLASS="$WORK/class"
mkdir "$CLASS"
remove_class() { rm -rf "$CLASS"; }
make_class() { mkdir "$CLASS"; }
away_and_back "$CLASS" remove_class make_class
keys clear Enter
echo "folder removed and made again: 76 while away, then saved"

# --- a FAT stick pulled (its driver gone, its mount point removed, as a
# desktop does) and put back at the same place
missing=""
for tool in fusefat mkfs.vfat mountpoint; do
    command -v "$tool" >/dev/null || missing="$missing $tool"
done
[ -c /dev/fuse ] || missing="$missing /dev/fuse"
if [ -n "$missing" ]; then
    [ "${CI:-}" = true ] && fail "missing:$missing (scripts/packages/save.txt)"
    echo "SKIPPED: the FAT stick, missing:$missing"
    echo "PASS"
    exit 0
fi
STICK="$WORK/media/STICK"
truncate -s 64M "$WORK/stick.img"
mkfs.vfat "$WORK/stick.img" >/dev/null || fail "mkfs.vfat"
plug_in() {  # plug_in [IMAGE]: the stick's image by default
    mkdir -p "$STICK"
    fusefat -f -s -o rw+ "${1:-$WORK/stick.img}" "$STICK" >>"$WORK/fusefat.log" 2>&1 &
    DRIVER=$!
    wait_until "the stick to be mounted" mountpoint -q "$STICK"
}
pull_out() {
    kill -9 "$DRIVER"
    wait "$DRIVER" 2>/dev/null
    DRIVER=""
    umount -l "$STICK" || fail "cannot unmount the stick"
    rmdir "$STICK"
}
plug_in
away_and_back "$STICK" pull_out plug_in
keys clear Enter
echo "FAT stick pulled and put back: 76 while away, then saved"

# --- the stick pulled (its driver gone, unmounted lazily) with its mount point
# left, an empty folder on the PC's disk: "4" writes nothing there
driver_gone() {
    kill -9 "$DRIVER" 2>/dev/null  # fusefat may have ended by itself
    wait "$DRIVER" 2>/dev/null
    DRIVER=""
}
pull_out_leaving_folder() {
    driver_gone
    umount -l "$STICK" || fail "cannot unmount the stick"
}
nothing_written_then_plug_in() {
    [ -z "$(ls -A "$STICK")" ] || fail "written on the PC's disk: $(ls -A "$STICK")"
    plug_in
}
plug_in
away_and_back "$STICK" pull_out_leaving_folder nothing_written_then_plug_in
keys clear Enter
echo "FAT stick pulled, its mount point left empty: 76, nothing written there; put back: saved"

# --- the stick pulled in the middle of saves of 1 MB, started in the stick,
# its driver gone before or after the unmount: a stick of its own each time,
# as a driver killed mid-write may leave its FAT broken
umount "$STICK" || fail "cannot unmount the stick"  # safely removed, as a desktop does
wait "$DRIVER"
for round in $(seq 10); do
    truncate -s 0 "$WORK/pulled.img"
    truncate -s 16M "$WORK/pulled.img"
    mkfs.vfat "$WORK/pulled.img" >/dev/null || fail "mkfs.vfat"
    plug_in "$WORK/pulled.img"
    rm -f "$WORK/phase"
    (cd "$STICK" && exec "$HAMMER" . '!H.ZF2' "$WORK/phase") 2>"$WORK/hammer.err" &
    hammer=$!
    wait_until "round $round: a save to begin" grep -qs 1 "$WORK/phase"
    if [ $((round % 2)) = 0 ]; then
        pull_out_leaving_folder
    else  # unmounted while its driver still serves the saves that run
        umount -l "$STICK" || fail "cannot unmount the stick"
        driver_gone
    fi
    wait_until "round $round: the saves to stop" eval '! kill -0 $hammer 2>/dev/null'
    wait "$hammer"
    hammer=""
    grep -q "errno -1$" "$WORK/hammer.err" || fail "round $round: $(cat "$WORK/hammer.err"), not 76"
    [ -z "$(ls -A "$STICK")" ] || fail "round $round: written on the PC's disk: $(ls -A "$STICK")"
done
plug_in
echo "FAT stick pulled during saves: 76 each time, nothing written on the PC's disk"

# --- the stick full: fusefat answers EPERM, yet the report is the full
# disk's (61), the earlier file stays, and with room again "4" saves
run_in "$STICK"
expect_at 18 2 "PRESS S TO START THE LESSON"
keys F10
expect_at 5 1 "TEACHER'S MENU"
wait_until "the first save" saved_in "$STICK"
earlier=$(md5sum <"$STICK/!.ZF2")
dd if=/dev/zero of="$STICK/filler" bs=64k 2>/dev/null
keys 4 Enter
expect_report "Error 61  at pgm-ctr: 410"
[ "$(md5sum <"$STICK/!.ZF2")" = "$earlier" ] || fail "the earlier file changed on the full stick"
keys Space
expect_at 5 1 "TEACHER'S MENU"
rm "$STICK/filler" "$STICK/!.ZF2"
keys 4 Enter
wait_until "the save once there is room" saved_in "$STICK"
expect_at 5 1 "TEACHER'S MENU"
keys 1 Enter
wait_program_end
[ -z "$(find "$STICK" -maxdepth 1 -name '.*.tmp')" ] || fail "temporary files left on the full stick"
echo "full FAT stick: 61, earlier file kept, then saved"
echo "PASS"
