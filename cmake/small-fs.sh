#!/usr/bin/env bash
# Mounts or unmounts a small tmpfs for tests that need a file system that fills
# up for real. Mounting needs root; where it cannot be done, nothing is mounted
# and the tests that need it skip.
set -u
action=$1 dir=$2 size=${3:-1m}
case "$action" in
mount)
    mkdir -p "$dir"
    mountpoint -q "$dir" && umount "$dir" 2>/dev/null
    if mount -t tmpfs -o "size=$size" tmpfs "$dir" 2>/dev/null; then
        touch "$dir/.small-fs"
    else
        echo "small-fs: cannot mount a tmpfs at $dir (needs root); its tests will skip"
    fi
    ;;
umount)
    mountpoint -q "$dir" && umount "$dir"
    rmdir "$dir" 2>/dev/null
    ;;
esac
exit 0
