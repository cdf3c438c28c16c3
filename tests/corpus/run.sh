#!/usr/bin/env bash
# The corpus test: thousands of real C and C++ files, in LF and CR LF form, stripped
# by Vellisk's engine under Wine and compared with the comment ranges that clang's
# lexer reports (through libclang). Usage: run.sh WORK_DIR TOOL_EXE
set -euo pipefail

work=$1
tool=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# Debian's python3-clang and libclang belong to the system python, not to any other on PATH.
python=/usr/bin/python3
llvm=/usr/lib/llvm-14

rm -rf "$work"
mkdir -p "$work"/in/{lf,crlf} "$work"/ref/{lf,crlf} "$work"/out/{lf,crlf}

clang -O2 -I"$llvm/include" "$here/clang_comments.c" -L"$llvm/lib" -lclang -Wl,-rpath,"$llvm/lib" \
    -o "$work/clang_comments"

"$python" "$here/select_files.py" >"$work/files.txt"
"$python" "$here/prepare.py" "$work/files.txt" "$work"

# The reference on every core; the tool in one Wine process, at the same time.
jobs=$(nproc)
split -n "l/$jobs" -d "$work/reference.list" "$work/reference.part."
pids=()
for part in "$work"/reference.part.*; do
    "$work/clang_comments" "$part" &
    pids+=($!)
done
"$root/cmake/wine-emulator.sh" "$tool" "Z:$work/tool.list"
for pid in "${pids[@]}"; do
    wait "$pid"
done

status=0
"$python" "$here/compare.py" "$work" "$here/exceptions.txt" || status=$?
# 170 MB of copies: kept only when something needs a look.
if [ "$status" -eq 0 ]; then
    rm -rf "$work/in" "$work/ref" "$work/out"
fi
exit "$status"
