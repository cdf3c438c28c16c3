# Sourced with the build folder as $1. Sets the environment of the build folder's
# Wine, and wine_env_up brings up what it needs; wine_exec then runs a program.
#
# VELLISK_WINE_NO_DAC=1 runs the program without root's power to ignore file
# modes, in a prefix and server of its own: as root, Wine would otherwise open a
# read-only file for writing, which Windows refuses.
wine_build_dir=$1
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export TZ=UTC

_wine_env_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
_wine_main_prefix="$wine_build_dir/wineprefix"
_wine_run=()
if [ "${VELLISK_WINE_NO_DAC:-0}" = 1 ] && [ "$(id -u)" = 0 ]; then
    export WINEPREFIX="$wine_build_dir/wineprefix-nodac"
    _wine_run=(setpriv --bounding-set -dac_override,-dac_read_search)
else
    export WINEPREFIX="$_wine_main_prefix"
fi

# Every program of one prefix must use the display that Wine's desktop process
# opened, so tests never use the caller's DISPLAY but a private Xvfb.
_wine_display_up() {
    local pidfile="$wine_build_dir/xvfb.pid" numfile="$wine_build_dir/xvfb.display"
    if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null && [ -s "$numfile" ]; then
        export DISPLAY=":$(tr -d '\n' <"$numfile")"
        return 0
    fi
    rm -f "$numfile"
    # The old display is gone: a server still running on it could show nothing.
    WINEPREFIX="$_wine_main_prefix" wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
    WINEPREFIX="$wine_build_dir/wineprefix-nodac" wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" </dev/null >/dev/null 2>&1 9>&- &
    echo $! >"$pidfile"
    for _ in $(seq 100); do
        [ -s "$numfile" ] && break
        sleep 0.1
    done
    [ -s "$numfile" ] || { echo "wine-env: Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(tr -d '\n' <"$numfile")"
}

wine_env_up() {
    mkdir -p "$wine_build_dir"
    exec 9>"$wine_build_dir/wine-env.lock"
    flock 9
    _wine_display_up
    # Both prefixes are made together, while neither is in use.
    "$_wine_env_here/make-wineprefix.sh" "$_wine_main_prefix" "$wine_build_dir/wineprefix-nodac" 9>&-
    # Wine's background services start with the first program of a server and
    # keep that program's output open: a test would then never seem to end.
    # Start them here, holding nothing, in a server that stays up.
    "${_wine_run[@]}" wineserver -p </dev/null >/dev/null 2>&1 9>&- || true # fails when already running
    "${_wine_run[@]}" wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
    # The same holds for the desktop process, which the first window starts.
    local keeper="$wine_build_dir/tests/wine_keeper.exe" keeper_pid="$WINEPREFIX.keeper.pid"
    if [ -f "$keeper" ] && ! { [ -f "$keeper_pid" ] && kill -0 "$(cat "$keeper_pid")" 2>/dev/null; }; then
        setsid "${_wine_run[@]}" wine "$keeper" </dev/null >"$keeper_pid.out" 2>/dev/null 9>&- &
        echo $! >"$keeper_pid"
        for _ in $(seq 300); do
            grep -q ready "$keeper_pid.out" 2>/dev/null && break
            sleep 0.1
        done
    fi
    flock -u 9
    exec 9>&-
}

wine_exec() {
    exec "${_wine_run[@]}" wine "$@"
}
