#!/usr/bin/env bash
# A fuzz run judged over the compilers' modes: fuzz/run.sh, with the shapes where
# the modes read a text apart among its fragments, writes each text the pass changes
# to DIR/texts, and tests/judge/judge_fuzz.py reads them in gcc's and clang's modes
# while it runs and for a while after (JUDGE_AFTER seconds, 120 by default). The
# compilers take some milliseconds a text, libFuzzer microseconds: a long run writes
# far more texts than are judged, and the judge takes a sample of them as they come.
# Usage: judge-modes.sh DIR [SECONDS] (900 by default). Exit status 1 when a text
# read otherwise; the finds are in DIR/finds.txt and DIR/finds/.
set -euo pipefail

dir=$(mkdir -p "$1" && cd "$1" && pwd)
seconds=${2:-900}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

rm -rf "$dir/texts" "$dir/finds" "$dir/finds.txt"
mkdir -p "$dir/texts/bytes" "$dir/texts/cp932"
# Short inputs, so that a find shrinks to a row.
VELLISK_FUZZ_MODES="$dir/texts" VELLISK_FUZZ_MAX_LEN=${VELLISK_FUZZ_MAX_LEN:-256} \
    "$here/run.sh" "$dir/fuzz" "$seconds" >"$dir/fuzz.out" 2>&1 &
fuzz=$!
status=0
python3 "$root/tests/judge/judge_fuzz.py" "$dir" --while "$fuzz" --until $((seconds + ${JUDGE_AFTER:-120})) \
    --jobs "${JUDGE_JOBS:-3}" || status=$?
fuzz_status=0
wait "$fuzz" || fuzz_status=$?
tail -n 1 "$dir/fuzz.out"
[ "$fuzz_status" -eq 0 ] || { echo "judge-modes: the fuzz run failed, see $dir/fuzz.out"; status=1; }
exit "$status"
