#!/usr/bin/env bash
# Ends the Wine servers and the Xvfb display of a build folder.
build_dir=$(cd "${1:-build}" && pwd)
for prefix in "$build_dir/wineprefix" "$build_dir/wineprefix-nodac"; do
    [ -d "$prefix" ] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
done
if [ -f "$build_dir/xvfb.pid" ]; then
    kill "$(cat "$build_dir/xvfb.pid")" 2>/dev/null || true
    rm -f "$build_dir/xvfb.pid" "$build_dir/xvfb.display"
fi
# The test with a prefix and a display of its own ends them itself, unless it was
# stopped midway.
own="$build_dir/tests/app/writes"
[ -d "$own/prefix" ] && WINEPREFIX="$own/prefix" wineserver -k 2>/dev/null || true
if [ -f "$own/xvfb.pid" ] && grep -q '^Xvfb' "/proc/$(cat "$own/xvfb.pid")/cmdline" 2>/dev/null; then
    kill "$(cat "$own/xvfb.pid")" 2>/dev/null || true
fi
rm -f "$own/xvfb.pid"
