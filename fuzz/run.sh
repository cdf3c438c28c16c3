#!/usr/bin/env bash
# Builds the transform's differential fuzz target natively with clang's libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer and libclang, and runs it for a bounded
# time from the committed seeds. Usage: run.sh WORK_DIR [SECONDS] [strict]
# (script/test runs 60 s; run longer by hand; VELLISK_FUZZ_MAX_LEN caps an input, 4096
# bytes by default). New inputs it finds go to WORK_DIR/found
# and failing ones to WORK_DIR/crashes; fuzz/seeds is read, never written.
# By default an input whose slimmed text clang reads otherwise is counted and saved
# to WORK_DIR/differences and the run goes on; with "strict" the first one ends it.
set -euo pipefail

work=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
llvm=/usr/lib/llvm-14

mkdir -p "$work/found" "$work/crashes"
# LeakSanitizer stays on: the judge keeps its index and translation unit in statics,
# which it counts as reachable, and libclang frees what each parse allocates (a run
# of thousands of inputs reports no leak).
# The judge is built without the fuzzer's coverage, so that the search follows the
# transform's branches and not clang's.
clang -std=c11 -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=all -I"$root" -I"$llvm/include" \
    -c "$root/tests/support/clang_tokens.c" -o "$work/clang_tokens.o"
clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I"$root" \
    "$here/strip_fuzz.cpp" "$root/engine/core/strip_core.cpp" "$root/engine/core/source_text.cpp" \
    "$root/engine/core/encoding.cpp" "$work/clang_tokens.o" \
    -L"$llvm/lib" -lclang -Wl,-rpath,"$llvm/lib" -o "$work/strip_fuzz"

mode=${3:-count}
rm -rf "$work/differences"
mkdir -p "$work/differences"
differences=()
seed=()
# A strict run, the one script/test makes, follows one fixed sequence of inputs, so
# that a machine's speed decides only how far along it gets; a run by hand takes a
# new sequence each time and counts what it finds.
if [ "$mode" = strict ]; then
    seed=(-seed=1)
else
    differences=(env "VELLISK_FUZZ_DIFFERENCES=$work/differences")
fi

log=$work/fuzz.log
status=0
"${differences[@]}" "$work/strip_fuzz" "${seed[@]}" -max_total_time="$seconds" -max_len="${VELLISK_FUZZ_MAX_LEN:-4096}" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/crashes/" "$work/found" "$here/seeds" >"$log" 2>&1 || status=$?
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
compared=$(grep -o '[0-9]* inputs compared by clang' "$log" | grep -o '^[0-9]*' || echo 0)
trigraphs=$(grep -o '[0-9]* compared again with trigraphs' "$log" | grep -o '^[0-9]*' || echo 0)
plain=$(grep -o '[0-9]* read by the plain pass and the full one alike' "$log" | grep -o '^[0-9]*' || echo 0)
differ=$(find "$work/differences" -name 'difference-*' | wc -l)
trigraph_differ=$(find "$work/differences" -name 'trigraph-difference-*' | wc -l)
echo "strip_fuzz: $runs executions in $seconds s, $compared compared with clang's reading," \
    "$differ read otherwise; $trigraphs compared again with trigraphs read, $trigraph_differ read" \
    "otherwise (in $work/differences); $plain read by the plain pass and the full one alike," \
    "exit status $status"
if [ "$status" -ne 0 ]; then
    tail -n 80 "$log"
    echo "strip_fuzz: replay a failing input with $work/strip_fuzz FILE; shrink it with" \
        "$work/strip_fuzz -minimize_crash=1 -runs=20000 -exact_artifact_path=SMALL FILE"
fi
exit "$status"
