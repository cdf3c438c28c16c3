#!/usr/bin/env bash
# Makes, for the fault suite, what a Windows program cannot make for itself: a link
# that loops back into its tree, one that leads out of it, a folder that may not be
# listed, a file that may not be read, and a Japanese locale for code page 932.
# "check" afterwards confirms that the files inside the unlistable folder and the
# unreadable file were not touched, and makes them removable again.
set -u
action=$1 dir=$2
locked_text='int hidden; /* must stay */'
denied_text='int denied; // must stay'
case "$action" in
make)
    [ -d "$dir/unlistable/locked" ] && chmod 700 "$dir/unlistable/locked"
    rm -rf "$dir/loop" "$dir/away" "$dir/unlistable" "$dir/denied"
    mkdir -p "$dir/loop/tree/sub" "$dir/away/tree" "$dir/away/elsewhere" "$dir/unlistable/locked" "$dir/denied"
    ln -s .. "$dir/loop/tree/sub/up"
    ln -s ../elsewhere "$dir/away/tree/far"
    printf '%s' "$locked_text" >"$dir/unlistable/locked/inside.c"
    chmod 000 "$dir/unlistable/locked"
    printf '%s' "$denied_text" >"$dir/denied/denied.c"
    chmod 000 "$dir/denied/denied.c"
    if [ ! -d "$dir/locale/ja_JP.UTF-8" ]; then
        mkdir -p "$dir/locale"
        localedef -i ja_JP -f UTF-8 "$dir/locale/ja_JP.UTF-8" 2>/dev/null ||
            echo "unix-fixtures: no ja_JP locale; the code page 932 run uses the default"
    fi
    ;;
check)
    status=0
    if [ -d "$dir/unlistable/locked" ]; then
        chmod 700 "$dir/unlistable/locked"
        if [ "$(cat "$dir/unlistable/locked/inside.c")" != "$locked_text" ]; then
            echo "unix-fixtures: the file in the unlistable folder was changed"
            status=1
        fi
    fi
    if [ -f "$dir/denied/denied.c" ]; then
        chmod 600 "$dir/denied/denied.c"
        if [ "$(cat "$dir/denied/denied.c")" != "$denied_text" ]; then
            echo "unix-fixtures: the unreadable file was changed"
            status=1
        fi
    fi
    rm -rf "$dir/loop" "$dir/away" "$dir/unlistable" "$dir/denied"
    exit $status
    ;;
esac
exit 0
