#!/bin/bash
# Another account in a lab's shared folder, where a student saves: symbolic
# links planted under every temporary name a save could be foreseen to take
# (".NAME.PID.SERIAL.tmp", the student's save running as pid 1 of a PID
# namespace of its own), and files left under the score files' names with
# modes 0666 and 6777. Every save succeeds, no link is followed, a new file
# has the program's mode less the student's umask, and a save by root over a
# student's file leaves it the student's, who can then save again.
#   $1: the save writer
# Needs root for the other accounts; skipped otherwise, failing under CI=true.
set -u
. "$(dirname "$0")/records_lib.sh"
WRITER=$(realpath "$1")
[ "$(id -u)" = 0 ] || skip "the other accounts need root"
need setpriv util-linux
need unshare util-linux

STUDENT=4242
OTHER=65534  # nobody
WORK=$(mktemp -d /tmp/zafirek-planted.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
# The build folder may lie below folders only root may enter.
cp "$WRITER" "$WORK/writer"
mkdir "$WORK/start"
touch "$WORK/start/go"
chown -R "$STUDENT:$STUDENT" "$WORK/start"

as() {  # as UID COMMAND...: the command as that account, in no group of root's
    local uid=$1
    shift
    setpriv --reuid="$uid" --regid="$uid" --clear-groups "$@"
}
# student_saves UMASK DIR NAME COUNT: the student's saves, from pid 1 of a new
# PID namespace.
student_saves() {
    local mask=$1
    shift
    unshare --pid --fork setpriv --reuid="$STUDENT" --regid="$STUDENT" --clear-groups \
        sh -c 'umask "$1"; shift; exec "$@"' sh "$mask" \
        "$WORK/writer" "$WORK/start" "$1" "$2" student "$3" ||
        fail "the student's save of $2 in $1 failed"
}
owner_and_mode() { stat -c '%u:%g %a' "$1"; }

# --- a world-writable sticky folder, links under the foreseeable names
SHARED="$WORK/shared"
mkdir -m 1777 "$SHARED"
echo "the other account's file" >"$WORK/victim"
chown "$OTHER:$OTHER" "$WORK/victim"
chmod 666 "$WORK/victim"
as "$OTHER" bash -c '
    for serial in $(seq 0 999); do ln -s "$2" "$1/.!ASTUD.ZF2.1.$serial.tmp"; done' \
    sh "$SHARED" "$WORK/victim" || fail "planting the links"
student_saves 022 "$SHARED" '!ASTUD.ZF2' 5
check_whole "$SHARED/!ASTUD.ZF2" >/dev/null
[ "$(cat "$WORK/victim")" = "the other account's file" ] || fail "a planted link was followed"
[ "$(find "$SHARED" -maxdepth 1 -type l | wc -l)" = 1000 ] || fail "the planted links changed"
[ -z "$(find "$SHARED" -maxdepth 1 -type f -name '.*.tmp')" ] || fail "temporary files left"
echo "1000 planted links: 5 saves, none followed"

# --- a folder anyone may write, files left under the score files' names
OPEN="$WORK/open"
mkdir -m 777 "$OPEN"
for planted in '!BSTUD.ZF2 666' '!CSTUD.ZF2 6777'; do
    set -- $planted
    as "$OTHER" sh -c 'echo planted >"$1" && chmod "$2" "$1"' sh "$OPEN/$1" "$2" ||
        fail "planting $1"
    student_saves 027 "$OPEN" "$1" 1
    [ "$(owner_and_mode "$OPEN/$1")" = "$STUDENT:$STUDENT 640" ] ||
        fail "$1 over a file of mode $2: $(owner_and_mode "$OPEN/$1"), not the student's 640"
done
echo "files of modes 666 and 6777 left by another account: replaced by the student's 640"

# --- root saves over the student's file; the student saves again
student_saves 077 "$OPEN" '!DSTUD.ZF2' 1
"$WORK/writer" "$WORK/start" "$OPEN" '!DSTUD.ZF2' root 1 || fail "root's save failed"
[ "$(owner_and_mode "$OPEN/!DSTUD.ZF2")" = "$STUDENT:$STUDENT 600" ] ||
    fail "root's save: $(owner_and_mode "$OPEN/!DSTUD.ZF2"), not the student's 600"
student_saves 077 "$OPEN" '!DSTUD.ZF2' 1
[ "$(check_whole "$OPEN/!DSTUD.ZF2")" = "student SAVE 1" ] || fail "the student's last save"
echo "root's save over the student's file: still the student's, who saved again"
echo "PASS"
