#!/usr/bin/env bash
# Builds the transform's fuzz target natively with clang's libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs it for a bounded time from the committed
# seeds. Usage: run.sh WORK_DIR [SECONDS]  (script/test runs 60 s; run longer by hand).
# New inputs it finds go to WORK_DIR/found; fuzz/seeds is read, never written.
set -euo pipefail

work=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

mkdir -p "$work/found" "$work/crashes"
clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$root" "$here/strip_fuzz.cpp" "$root/engine/strip_core.cpp" -o "$work/strip_fuzz"

log=$work/fuzz.log
status=0
"$work/strip_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/crashes/" "$work/found" "$here/seeds" >"$log" 2>&1 || status=$?
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
echo "strip_fuzz: $runs executions in $seconds s, exit status $status"
if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
fi
exit "$status"
