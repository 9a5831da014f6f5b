#!/bin/bash
# Two PCs saving into one network folder: two sshfs mounts of one folder
# (from a private sshd on a local port, with host and user keys of the test's
# own), which share no locks, and every writer in a PID namespace of its own,
# so that the process named by another's temporary file is none of its own.
# Same name and different names, 200 saves each: no save fails, every file is
# whole. Then a writer killed in the middle of a save: its temporary file is
# left alone by the other PC while it is young, and cleared once it is old.
#   $1: the writer helper, $2: the save helper, $3: a folder for the test's files
# Skipped (77) where sshd, sshfs or FUSE is missing, failing under CI=true.
set -u
WRITER=$(readlink -f "${1:?usage: $0 save-writer save-helper work-folder}")
HAMMER=$(readlink -f "${2:?usage: $0 save-writer save-helper work-folder}")
SAVES=${SAVES:-200}
. "$(dirname "${BASH_SOURCE[0]}")/records_lib.sh"
[ -x "$WRITER" ] && [ -x "$HAMMER" ] || fail "not programs: $WRITER $HAMMER"
SSHD=$(command -v sshd || echo /usr/sbin/sshd)
[ -x "$SSHD" ] || skip "sshd is not installed (openssh-server)"
need sshfs sshfs && need ssh-keygen openssh-client
need unshare util-linux && need mountpoint util-linux
[ -c /dev/fuse ] || skip "no /dev/fuse here"
[ "$(id -u)" = 0 ] || skip "PID namespaces and sshd's log-in need root here"
unshare -p -f --mount-proc true 2>/dev/null || skip "no PID namespaces here"

mkdir -p "${3:?}"
WORK=$(mktemp -d "$(readlink -f "$3")/shared.XXXXXX")
SSHD_PID=""
cleanup() {
    for mount in "$WORK/pc-a" "$WORK/pc-b"; do
        mountpoint -q "$mount" && umount -l "$mount"
    done
    [ -n "$SSHD_PID" ] && kill "$SSHD_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

wait_until() {
    local what=$1 deadline=$((SECONDS + STEP_TIMEOUT_S))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for $what"
        sleep 0.05
    done
}

# --- the server: keys of its own, root by key only, on a free local port
ssh-keygen -q -t ed25519 -N '' -f "$WORK/host_key" || fail "host key"
ssh-keygen -q -t ed25519 -N '' -f "$WORK/user_key" || fail "user key"
cp "$WORK/user_key.pub" "$WORK/authorized_keys"
mkdir -p "$WORK/share" "$WORK/pc-a" "$WORK/pc-b" /run/sshd
sshd_up() { grep -q "Server listening" "$WORK/sshd.log" 2>/dev/null; }
sshd_gone() { ! kill -0 "$SSHD_PID" 2>/dev/null; }
for attempt in $(seq 20); do
    PORT=$((20000 + RANDOM % 30000))
    cat >"$WORK/sshd_config" <<CONFIG
Port $PORT
ListenAddress 127.0.0.1
HostKey $WORK/host_key
AuthorizedKeysFile $WORK/authorized_keys
PidFile none
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
Subsystem sftp internal-sftp
CONFIG
    "$SSHD" -D -e -f "$WORK/sshd_config" 2>"$WORK/sshd.log" &
    SSHD_PID=$!
    wait_until "sshd to listen or give up" eval 'sshd_up || sshd_gone'
    sshd_up && break
    wait "$SSHD_PID" 2>/dev/null
    SSHD_PID=""
done
[ -n "$SSHD_PID" ] || fail "sshd did not start: $(cat "$WORK/sshd.log")"
echo "[127.0.0.1]:$PORT $(cat "$WORK/host_key.pub")" >"$WORK/known_hosts"

# Two PCs: two mounts, each its own FUSE connection, caches and locks.
for pc in pc-a pc-b; do
    sshfs -p "$PORT" -o "IdentityFile=$WORK/user_key,UserKnownHostsFile=$WORK/known_hosts" \
        -o StrictHostKeyChecking=yes,BatchMode=yes,IdentitiesOnly=yes \
        "root@127.0.0.1:$WORK/share" "$WORK/$pc" 2>"$WORK/$pc.log" ||
        fail "sshfs for $pc: $(cat "$WORK/$pc.log") $(tail -5 "$WORK/sshd.log")"
done
echo probe >"$WORK/pc-a/probe"
[ "$(cat "$WORK/pc-b/probe")" = probe ] || fail "the two mounts do not show one folder"
rm "$WORK/share/probe"

# Runs "$@" as process $1 of a PID namespace of its own: a few short-lived
# processes go first, so that writers in different namespaces have
# different process ids, each gone in the other's namespace.
in_namespace() {
    local pid=$1
    shift
    unshare -p -f --mount-proc bash -c \
        'for ((n = 2; n < $0; n++)); do /bin/true; done; "$@"; exit $?' "$pid" "$@"
}

# --- live writers, same name and different names, on both PCs at once
mkdir "$WORK/start"
pids=()
in_namespace 2 "$WRITER" "$WORK/start" "$WORK/pc-a" '!APAIR.ZF2' PA "$SAVES" &
pids+=($!)
in_namespace 3 "$WRITER" "$WORK/start" "$WORK/pc-b" '!APAIR.ZF2' PB "$SAVES" &
pids+=($!)
in_namespace 4 "$WRITER" "$WORK/start" "$WORK/pc-a" '!AONEA.ZF2' OA "$SAVES" &
pids+=($!)
in_namespace 5 "$WRITER" "$WORK/start" "$WORK/pc-b" '!AONEB.ZF2' OB "$SAVES" &
pids+=($!)
wait_until "the writers to get ready" eval '[ "$(find "$WORK/start" -name "ready.*" | wc -l)" = 4 ]'
touch "$WORK/start/go"
for pid in "${pids[@]}"; do wait "$pid" || fail "a writer failed (status $?)"; done

saved=$(check_whole "$WORK/share/!APAIR.ZF2") || exit 1
case "$saved" in
    "PA SAVE $SAVES" | "PB SAVE $SAVES") ;;
    *) fail "!APAIR.ZF2 holds '$saved', not the last save of one of its writers" ;;
esac
for one in A B; do
    saved=$(check_whole "$WORK/share/!AONE$one.ZF2") || exit 1
    [ "$saved" = "O$one SAVE $SAVES" ] || fail "!AONE$one.ZF2 holds '$saved'"
done
left=$(find "$WORK/share" -mindepth 1 | wc -l)
[ "$left" = 3 ] || fail "$left entries in the folder, not the 3 score files: $(ls -A "$WORK/share")"
echo "4 writers on 2 mounts, $SAVES saves each: no save failed, 3 whole files, nothing left over"

# --- a writer killed in the middle of a save on PC A, as process 3 of its
# namespace; PC B saves from a namespace where no process 3 lives.
descendants() {
    local child
    for child in $(pgrep -P "$1"); do
        echo "$child"
        descendants "$child"
    done
}
leftovers() { find "$WORK/share" -maxdepth 1 -name '.!AKILL.ZF2.*.tmp'; }
for trial in $(seq 40); do
    rm -f "$WORK/phase"
    in_namespace 3 "$HAMMER" "$WORK/pc-a" '!AKILL.ZF2' "$WORK/phase" &
    runner=$!
    wait_until "the helper to save" eval '[ -s "$WORK/phase" ] && [ "$(cat "$WORK/phase")" = 1 ]'
    for pid in $(descendants "$runner"); do
        [ "$(readlink "/proc/$pid/exe")" = "$HAMMER" ] && kill -9 "$pid"
    done
    wait "$runner" 2>/dev/null
    [ -n "$(leftovers)" ] && break
done
[ -n "$(leftovers)" ] || fail "no kill left a temporary file in 40 tries"
leftover=$(leftovers | head -1)
save_on_b() {
    rm -rf "$WORK/start" && mkdir "$WORK/start" && touch "$WORK/start/go"
    in_namespace 1 "$WRITER" "$WORK/start" "$WORK/pc-b" '!AKILL.ZF2' KB 1 || fail "the save on PC B failed"
}
save_on_b
[ -e "$leftover" ] || fail "a young temporary file of another PC was removed"
touch -d '2 hours ago' "$leftover"
# sshfs keeps what it learnt of a file for a while, as a network client does.
seen_old_on_b() { [ "$(stat -c %Y "$WORK/pc-b/${leftover##*/}")" -lt $(($(date +%s) - 3600)) ]; }
wait_until "PC B to see the temporary file's age" seen_old_on_b
save_on_b
[ -e "$leftover" ] && fail "the killed writer's temporary file was not cleared once old"
saved=$(check_whole "$WORK/share/!AKILL.ZF2") || exit 1
[ "$saved" = "KB SAVE 1" ] || fail "!AKILL.ZF2 holds '$saved'"
echo "killed writer's temporary file: kept while young, cleared once old"
echo "PASS"
