#!/usr/bin/env bash
# Mounts or unmounts a small file system for tests that need one that fills up for
# real. It is btrfs, in an image beside the folder: copy-on-write, so that even a
# rewrite in place takes new space and fails on a full disk, as on btrfs, ReFS or an
# NTFS-compressed file. Mounting needs root and a loop device; where it cannot be
# done, nothing is mounted and the tests that need it skip.
set -u
action=$1 dir=$2 size=${3:-32m}
image="$dir.img"
case "$action" in
mount)
    mkdir -p "$dir"
    mountpoint -q "$dir" && umount "$dir" 2>/dev/null
    rm -f "$image"
    if truncate -s "$size" "$image" && mkfs.btrfs -q -f --mixed "$image" >/dev/null 2>&1 &&
        mount -o loop "$image" "$dir" 2>/dev/null; then
        touch "$dir/.small-fs"
    else
        rm -f "$image"
        echo "small-fs: cannot mount a small btrfs at $dir (needs root, btrfs-progs and a loop device); its tests will skip"
    fi
    ;;
umount)
    mountpoint -q "$dir" && umount "$dir"
    rmdir "$dir" 2>/dev/null
    rm -f "$image"
    ;;
esac
exit 0
