#!/usr/bin/env bash
# Runs one Windows program at a display scale of its own:
#   wine-dpi.sh <build folder> <dpi> <program> [arguments...]
# in the Wine prefix <build>/wineprefix-dpi<dpi>, made on first use and set to that
# many DPI, and on an Xvfb of its own. The build folder's shared prefix stays at
# 96 DPI: the tests that run beside this one in parallel depend on its layout.
# The program finds the scale it was given in VELLISK_DPI.
set -euo pipefail

build_dir=$(cd "$1" && pwd)
dpi=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)

export WINEPREFIX="$build_dir/wineprefix-dpi$dpi" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" TZ=UTC
export VELLISK_DPI=$dpi
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

setsid Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "wine-dpi: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"

(
    flock 9
    # A server left from an earlier run would still be on that run's display.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    "$here/make-wineprefix.sh" "$WINEPREFIX"
    if [ ! -f "$WINEPREFIX/.vellisk-dpi" ]; then
        # Wine takes the scale from both places; a new server reads them.
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
        wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
            /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.vellisk-dpi"
    fi
) 9>"$WINEPREFIX.lock"

# Wine's services and desktop process outlive the program and keep its output
# open: the output goes through a file, and the cleanup ends them.
set +e
wine "$@" </dev/null >"$work/output" 2>&1
status=$?
set -e
cat "$work/output"
exit "$status"
