#!/usr/bin/env bash
# Runs one Windows program under Wine in the build folder's own prefix, on the
# build folder's own Xvfb display. CTest calls this for every test executable.
# Prefix, display and Wine's services are made on first use, under a lock, and
# shared by every later run from the same build folder; cmake/wine-stop.sh ends them.
set -euo pipefail

build_dir=${VELLISK_BUILD_DIR:-$(pwd)}
while [ ! -f "$build_dir/CMakeCache.txt" ] && [ "$build_dir" != / ]; do
    build_dir=$(dirname "$build_dir")
done
[ -f "$build_dir/CMakeCache.txt" ] || { echo "wine-emulator: no build folder above $(pwd)" >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine-env.sh
. "$here/wine-env.sh" "$build_dir"
wine_env_up

wine_exec "$@"
