#!/bin/bash
# Runs an end-to-end test of the records with all its folders on the file
# system of a USB stick, as a school's students carry: FAT (fusefat on an
# image made with mkfs.vfat) or exFAT (exfat-fuse on a loop device of an
# image made with mkfs.exfat). The kernel's own drivers are used by few test
# machines' kernels, so the FUSE ones stand in.
#   $1: fat or exfat, $2: a folder for the image, $3...: the test script and its arguments
# Skipped (77) where a tool or FUSE is missing, failing under CI=true.
set -u
KIND=${1:?usage: $0 fat|exfat work-folder test-script [arguments]}
ROOT=${2:?usage: $0 fat|exfat work-folder test-script [arguments]}
shift 2
. "$(dirname "${BASH_SOURCE[0]}")/records_lib.sh"
need mountpoint util-linux
[ -c /dev/fuse ] || skip "no /dev/fuse here"
case "$KIND" in
    fat) need mkfs.vfat dosfstools && need fusefat fusefat ;;
    exfat)
        need mkfs.exfat exfatprogs && need mount.exfat-fuse exfat-fuse && need losetup util-linux
        [ "$(id -u)" = 0 ] || skip "a loop device needs root"
        ;;
    *) fail "no such file system: $KIND" ;;
esac

mkdir -p "$ROOT"
WORK=$(mktemp -d "$(readlink -f "$ROOT")/$KIND.XXXXXX")
STICK="$WORK/stick"
mkdir "$STICK"
DRIVER=""
LOOP=""
cleanup() {
    mountpoint -q "$STICK" && umount -l "$STICK"
    if [ -n "$DRIVER" ]; then
        kill "$DRIVER" 2>/dev/null
        wait "$DRIVER" 2>/dev/null
    fi
    [ -n "$LOOP" ] && losetup -d "$LOOP"
    rm -rf "$WORK"
}
trap cleanup EXIT

truncate -s 512M "$WORK/stick.img" || fail "no room for the image"
case "$KIND" in
    fat)
        mkfs.vfat -F 32 "$WORK/stick.img" >/dev/null || fail "mkfs.vfat"
        # FAT32, one request at a time: fusefat's FAT16 directories and its
        # threads do not hold up under many writers.
        fusefat -f -s -o rw+ "$WORK/stick.img" "$STICK" >"$WORK/driver.log" 2>&1 &
        DRIVER=$!
        ;;
    exfat)
        mkfs.exfat "$WORK/stick.img" >/dev/null || fail "mkfs.exfat"
        LOOP=$(losetup -f --show "$WORK/stick.img") || skip "no loop device here"
        mount.exfat-fuse "$LOOP" "$STICK" >"$WORK/driver.log" 2>&1 ||
            fail "mount.exfat-fuse: $(cat "$WORK/driver.log")"
        ;;
esac
deadline=$((SECONDS + STEP_TIMEOUT_S))
until mountpoint -q "$STICK"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the $KIND image was not mounted: $(cat "$WORK/driver.log")"
    sleep 0.05
done
echo "on $KIND: $(stat -f -c %T "$STICK")"

TMPDIR="$STICK" bash "$@"
status=$?
exit "$status"
