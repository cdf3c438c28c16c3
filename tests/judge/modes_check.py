"""Holds the judge over the modes (modes.py) to what it says of the compilers: which
modes read trigraphs, raw strings and digit separators, which diagnostics stop a mode
from counting, where the compilers read header names, and that texts read in one
batch read as they do alone. Usage: modes_check.py WORK_DIR"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True
import modes  # noqa: E402

ALL = {name for name, _, _ in modes.MODES}
TRIGRAPHS = {name for name, _, trigraphs in modes.MODES if trigraphs}
C = {name for name in ALL if " C " in name + " " and "C++" not in name}
# gcc reads raw strings in its gnu C and every C++ from C++11; clang only in C++11 on.
RAW_STRINGS = {n for n in ALL if "C++" in n and "C++98" not in n} | {"gcc C gnu17"}
# C++14 on: gcc's default is gnu++17, clang's gnu++14, and clang's Microsoft mode C++14.
SEPARATORS = {n for n in ALL if "C++" in n and "C++98" not in n and "C++11" not in n}

# (what it shows, original, slimmed, the modes that read it otherwise, the modes that
# do not count).
PAIRS = [
    ("??' is ^ where trigraphs are read", b"'??'//'\n", b"'??'\n", TRIGRAPHS, set()),
    ("a raw string where the mode has them", b'R"(")"//"\n', b'R"(")"\n', ALL - RAW_STRINGS, set()),
    # clang's C++11 takes 1'0 for a literal with a suffix (an error), the others for 1
    # and a character literal that the comment's quote closes.
    ("a digit separator where the mode has them", b"x = 1'0; // it's\n", b"x = 1'0; \n",
     ALL - SEPARATORS - {"clang C++11"}, {"clang C++11"}),
    ("the messages a text asks for", b"#warning w // c\n%:error e /* c */\n#pragma message(\"m\") // c\nx\n",
     b"#warning w \n%:error e \n#pragma message(\"m\") \nx\n", set(), set()),
    ("notes on trigraphs, comments in comments and blanks after a backslash",
     b"a ??/\nb /* /* */ c \\ \nd\n", b"a ??/\nb  c \\ \nd\n", set(), set()),
    ("a literal that does not end", b"'a /* c */\n", b"'a \n", set(), ALL),
    ("a comment gone that joins two tokens", b"a/**/b\n", b"ab\n", ALL, set()),
    ("a line end kept as a line end", b"#define A 1 // c\nA\n", b"#define A 1 \nA\n", set(), set()),
    # Made real: each mode finds the name, and reads the cut one otherwise.
    ("#include's name", b"#include <a//b.h> // c\n", b"#include <a//b.h> \n", set(), set()),
    # Only the original's names are made: the cut one is not found.
    ("__has_include's name, found", b"#if __has_include(<a/*b*/c.h>)\nyes\n#endif\n",
     b"#if __has_include(<a c.h>)\nyes\n#endif\n", ALL, set()),
    ("#pragma GCC dependency's name, which only clang reads whole",
     b"#pragma GCC dependency <a//b.h>\n", b"#pragma GCC dependency <a\n", ALL - C - {n for n in ALL if "gcc" in n} | {
         n for n in C if "clang" in n}, {n for n in ALL if "gcc" in n}),
    ("#pragma include_alias's names, in the Microsoft modes", b"#pragma include_alias(<p.h>, <q//r.h>)\n#include <p.h>\n",
     b"#pragma include_alias(<p.h>, <q\n#include <p.h>\n", {"clang C++ ms", "clang C ms"}, set()),
    ("a quoted name beside the text", b'#include "a//b.h" // c\n', b'#include "a//b.h" \n', set(), set()),
]

# Texts for the batch: each leaks into the next if they share a preprocessor.
LEAKY = [
    (b"#define A 1 // c\n#if 1\n", b"#define A 1 \n#if 1\n"),
    (b"A /* c */ B\n", b"A  B\n"),
    (b"#include <x//y.h> /* c */\nA\n", b"#include <x//y.h> \nA\n"),
    (b"#if __has_include(<x//y.h>)\nyes\n#endif\n/**/", b"#if __has_include(<x//y.h>)\nyes\n#endif\n"),
    (b"a /*\n*/ b\n\n\n\n\n\n\n\n\n\n\nc // d\n#define F(x) x\nF(1\n,2)/**/\n", b"a  b\n\n\n\n\n\n\n\n\n\n\nc \n"
     b"#define F(x) x\nF(1\n,2)\n"),
]


def main():
    work = sys.argv[1]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = 0
    verdicts = modes.judge_batch([(o, s) for _, o, s, _, _ in PAIRS], "bytes", work)
    for (what, original, _, otherwise, uncounted), verdict in zip(PAIRS, verdicts):
        got_otherwise = set(modes.otherwise(verdict))
        got_uncounted = {name for name, v in verdict.items() if not v["counts"]}
        if got_otherwise != otherwise or got_uncounted != uncounted:
            failures += 1
            print("modes check: %s (%r): read otherwise by %s, expected %s; not counting %s, expected %s" % (
                what, original, sorted(got_otherwise), sorted(otherwise), sorted(got_uncounted), sorted(uncounted)))
    # A batch reads each text as it is read alone.
    together = modes.judge_batch(LEAKY, "bytes", work)
    for pair, verdict in zip(LEAKY, together):
        alone = modes.judge_batch([pair], "bytes", work)[0]
        if verdict != alone:
            failures += 1
            print("modes check: %r reads otherwise in a batch than alone" % (pair[0],))
    # clang's batch is told apart by its line markers, without -P: each text's token
    # string must be the one -P prints for it alone.
    folder = os.path.join(work, "alone")
    for k, (original, _) in enumerate(LEAKY):
        os.makedirs(os.path.join(folder, "t", str(k)))
        with open(os.path.join(folder, "t", str(k), "row.c"), "wb") as f:
            f.write(original.replace(b"<x//y.h>", b"<x.h>"))
    os.makedirs(os.path.join(folder, "inc"))
    open(os.path.join(folder, "inc", "x.h"), "w").close()
    for name, command in modes.readings("bytes"):
        if not name.startswith("clang"):
            continue
        runs, _, _ = modes.read_batch(modes.batch_command(command, folder), list(range(len(LEAKY))), folder, False)
        for k in range(len(LEAKY)):
            printed = subprocess.run(command + ["-E", "-P", "-I", "inc", "t/%d/row.c" % k], capture_output=True,
                                     cwd=folder, env=modes.ENV).stdout
            if modes.blanks_made_one(printed) != runs[k].tokens():
                failures += 1
                print("modes check: %s: a batch reads %r as %r, -P alone as %r" % (
                    name, LEAKY[k][0], runs[k].tokens(), modes.blanks_made_one(printed)))
    print("modes check: %d pairs, %d failures" % (len(PAIRS) + len(LEAKY), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
