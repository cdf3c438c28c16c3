"""The rule tables' rows judged over the modes: every text that the tables slim
(tests/support/strip_case.cpp writes each, with the pass's output, where
VELLISK_STRIP_ROWS names a file) must read in each mode that counts for it as its
output does (tests/judge/modes.py says what that means).

    judge_rows.py WORK_DIR TEST...

reads WORK_DIR/rows/TEST.txt for each TEST, keeps its verdicts in WORK_DIR/cache, and
fails on any row that a mode reads otherwise, apart from the rows listed in
open-rows.txt beside this file: those it prints, and it fails too when one reads
otherwise in a mode its entry does not name. A listed row that now reads alike is
said, so that its entry can go.

Texts that no compiler reads as the pass does are left out: a UTF-16 text (after its
mark the pass reads units), and one that holds a NUL (the program leaves such a file
as it is). So is an output of nothing, for which the file stays as it was, and one
that is its input.
"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True
import modes  # noqa: E402

OPEN_ROWS = os.path.join(HERE, "open-rows.txt")


def read_rows(path):
    rows = []
    with open(path, "rb") as f:
        for number, line in enumerate(f.read().split(b"\n"), 1):
            if not line:
                continue
            fields = line.split(b"\t")
            if len(fields) != 4:
                sys.exit("judge_rows: %s:%d: expected 4 fields" % (path, number))
            rows.append((fields[0].decode(), fields[1].decode(), bytes.fromhex(fields[2].decode()),
                         bytes.fromhex(fields[3].decode())))
    return rows


def read_open_rows(path):
    """{(reading, input): (class, modes)}, each entry's input also in its CR LF form.
    An entry is a line: the class, the reading, the input as a C string and the modes
    that read it otherwise, apart by " | "; a line that starts with # is a comment."""
    listed = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split(" | ")
            if len(fields) != 4:
                sys.exit("judge_rows: %s:%d: expected class | reading | input | modes" % (path, number))
            kind, reading, text, names = fields
            try:
                data = modes.c_string(text)
            except ValueError as error:
                sys.exit("judge_rows: %s:%d: %s" % (path, number, error))
            entry = (kind, set(n.strip() for n in names.split(",")))
            listed[(reading, data)] = entry
            if b"\r" not in data:
                listed.setdefault((reading, data.replace(b"\n", b"\r\n")), entry)
    return listed


def judged(text, slimmed):
    return (slimmed and slimmed != text and b"\0" not in text and
            not text.startswith(b"\xff\xfe") and not text.startswith(b"\xfe\xff"))


def main():
    work, tests = sys.argv[1], sys.argv[2:]
    started = time.time()
    rows = []
    for test in tests:
        path = os.path.join(work, "rows", test + ".txt")
        if not os.path.isfile(path):
            sys.exit("judge_rows: no rows from %s (%s): did it run?" % (test, path))
        rows += read_rows(path)
    listed = read_open_rows(OPEN_ROWS)
    seen, pairs = {}, []
    for name, reading, text, slimmed in rows:
        if judged(text, slimmed) and (reading, text, slimmed) not in seen:
            seen[(reading, text, slimmed)] = name
            pairs.append((text, slimmed, reading))
    judge = modes.Judge(cache=os.path.join(work, "cache"), work=os.path.join(work, "tmp"),
                        jobs=int(os.environ.get("VELLISK_JUDGE_JOBS", "0")) or None)
    verdicts = judge.judge(pairs)
    failures, still_open, counted = 0, set(), 0
    for (text, slimmed, reading), verdict in zip(pairs, verdicts):
        counted += sum(1 for v in verdict.values() if v["counts"])
        names = modes.otherwise(verdict)
        entry = listed.get((reading, text))
        if entry:
            still_open.add((reading, text))
        if not names:
            continue
        test = seen[(reading, text, slimmed)]
        beyond = sorted(set(names) - entry[1]) if entry else names
        if entry and not beyond:
            print("open, class %s: %s %s (%s): %s" % (entry[0], test, modes.shown(text), reading, ", ".join(names)))
            continue
        failures += 1
        print("READ OTHERWISE: %s, %s reading" % (test, reading))
        print("  input:  %s\n  output: %s" % (modes.shown(text), modes.shown(slimmed)))
        print("  by %s%s" % (", ".join(beyond), " (beyond its open entry's)" if entry else ""))
        first = verdict[beyond[0]]
        print("  %s reads the input as  %r\n  %s and the output as %r%s" % (
            beyond[0], first["original"], " " * len(beyond[0]), first["slimmed"],
            "; new: " + "; ".join(first["new_diagnostics"]) if first["new_diagnostics"] else ""))
    for (reading, text), (kind, _) in sorted(listed.items(), key=lambda item: item[1][0]):
        if (reading, text) in still_open:
            verdict = verdicts[[i for i, p in enumerate(pairs) if p[0] == text and p[2] == reading][0]]
            if not modes.otherwise(verdict):
                print("now read alike, class %s: %s (%s): its entry can go" % (kind, modes.shown(text), reading))
    print("judge_rows: %d rows, %d pairs judged, %d readings that count, %d read otherwise beyond the open "
          "list, %.0f s" % (len(rows), len(pairs), counted, failures, time.time() - started))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
