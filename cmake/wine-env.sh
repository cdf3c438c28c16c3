# Sourced with the build folder as $1. Sets the environment of the build folder's
# Wine, and wine_env_up brings up what it needs.
wine_build_dir=$1
export WINEPREFIX="$wine_build_dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export TZ=UTC

_wine_env_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Every program of one prefix must use the display that Wine's desktop process
# opened, so tests never use the caller's DISPLAY but a private Xvfb.
_wine_display_up() {
    local pidfile="$wine_build_dir/xvfb.pid" numfile="$wine_build_dir/xvfb.display"
    if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null && [ -s "$numfile" ]; then
        export DISPLAY=":$(cat "$numfile")"
        return 0
    fi
    rm -f "$numfile"
    # The old display is gone: a server still running on it could show nothing.
    wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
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
    "$_wine_env_here/make-wineprefix.sh" "$WINEPREFIX" 9>&-
    # Wine's background services start with the first program of a server and
    # keep that program's output open: a test would then never seem to end.
    # Start them here, holding nothing, in a server that stays up.
    wineserver -p </dev/null >/dev/null 2>&1 9>&- || true # fails when already running
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
    flock -u 9
    exec 9>&-
}
