#!/usr/bin/env bash
# Ends the Wine server and the Xvfb display of a build folder.
build_dir=$(cd "${1:-build}" && pwd)
WINEPREFIX="$build_dir/wineprefix" wineserver -k 2>/dev/null || true
if [ -f "$build_dir/xvfb.pid" ]; then
    kill "$(cat "$build_dir/xvfb.pid")" 2>/dev/null || true
    rm -f "$build_dir/xvfb.pid" "$build_dir/xvfb.display"
fi
