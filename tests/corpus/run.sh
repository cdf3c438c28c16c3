#!/usr/bin/env bash
# The corpus test: thousands of real C and C++ files, in LF and CR LF form, stripped
# by Vellisk's engine under Wine, then read by clang's own lexer (through libclang):
# what the engine made of each file must give the same token stream as the file,
# each token with what stands before it (a line end, blanks or a comment, nothing).
# It counts clang's comments on both sides too, and holds the files that keep any to
# comments-left.txt.
# Usage: run.sh WORK_DIR TOOL_EXE [FILE_LIST [NAME]]
# FILE_LIST, one path a line, stands in for select_files.py's choice; NAME names
# that corpus in the count's summary.
set -euo pipefail

work=$1
tool=$2
files=${3:-}
name=${4:-"the corpus test's Debian packages"}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# The system python, whatever other one comes first on PATH.
python=/usr/bin/python3
llvm=/usr/lib/llvm-14

rm -rf "$work"
mkdir -p "$work"/in/{lf,crlf} "$work"/out/{lf,crlf} "$work"/tokens/{in,out}/{lf,crlf}

clang -O2 -I"$root" -I"$llvm/include" "$here/clang_token_dump.c" "$root/tests/support/clang_tokens.c" \
    -L"$llvm/lib" -lclang -Wl,-rpath,"$llvm/lib" -o "$work/clang_token_dump"

if [ -n "$files" ]; then
    cp "$files" "$work/files.txt"
else
    "$python" "$here/select_files.py" >"$work/files.txt"
fi
"$python" "$here/prepare.py" "$work/files.txt" "$work"

# Runs the judge over a list on every core. Round-robin parts, since the packages'
# files come in runs of similar size.
jobs=$(nproc)
judge() {
    local list=$1 failed=0 pids=() part
    split -n "r/$jobs" -d "$list" "$list.part."
    for part in "$list".part.*; do
        "$work/clang_token_dump" "$part" >"$part.comments" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || failed=1
    done
    return "$failed"
}

# The originals' streams while the engine runs in one Wine process, then the outputs'.
# A failure on either side is counted by compare.py, which finds its streams missing.
status=0
judge "$work/judge-in.list" &
judge_in=$!
"$root/cmake/wine-emulator.sh" "$tool" "Z:$work/tool.list" || status=$?
wait "$judge_in" || status=1
judge "$work/judge-out.list" || status=1

"$python" "$here/compare.py" "$work" "$here/exceptions.txt" || status=1
"$python" "$here/comments_left.py" "$work" "$here/comments-left.txt" "$name" || status=1
# Hundreds of MB of copies and streams: kept only when something needs a look.
if [ "$status" -eq 0 ]; then
    rm -rf "$work/in" "$work/out" "$work/tokens"
fi
exit "$status"
