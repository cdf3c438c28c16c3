#!/usr/bin/env bash
# Mounts or unmounts the file system that fails writes on cue
# (tests/support/failing_fs.py) at DIR, over the folder DIR.backing, with its cue in
# DIR.control and its state in DIR.status. Mounting needs /dev/fuse, root (or
# fusermount) and Debian's python3-fusepy; where it cannot be done, nothing is mounted,
# the folder holds no .failing-fs and the tests that need it skip.
set -u
action=$1 dir=$2
here=$(cd "$(dirname "$0")/.." && pwd)
case "$action" in
mount)
    mountpoint -q "$dir" && umount -l "$dir" 2>/dev/null
    rm -rf "$dir.backing" "$dir.control" "$dir.status"
    mkdir -p "$dir" "$dir.backing"
    : >"$dir.control"
    why=""
    if [ ! -e /dev/fuse ]; then
        why="no /dev/fuse"
    elif ! /usr/bin/python3 -c 'import fusepy' 2>/dev/null; then
        why="no python3-fusepy (script/bootstrap installs it)"
    else
        # Its own session, its output to a file: ctest waits for neither.
        setsid /usr/bin/python3 "$here/tests/support/failing_fs.py" "$dir.backing" "$dir" "$dir.control" \
            "$dir.status" >"$dir.log" 2>&1 </dev/null &
        for _ in $(seq 50); do
            mountpoint -q "$dir" && break
            sleep 0.1
        done
        if mountpoint -q "$dir"; then
            touch "$dir/.failing-fs"
        else
            why="the mount failed: $(tail -n 1 "$dir.log" 2>/dev/null)"
        fi
    fi
    [ -z "$why" ] || echo "failing-fs: cannot mount a failing file system at $dir ($why); its tests will skip"
    ;;
umount)
    mountpoint -q "$dir" && umount "$dir"
    rmdir "$dir" 2>/dev/null
    rm -rf "$dir.backing" "$dir.control" "$dir.status"
    ;;
esac
exit 0
