"""Checks the judge's reading against the compilers' own. For each small text, the
header names in the judge's token stream must be those that gcc and clang name in
its dependencies (#include, #include_next, #import) or find on disk
(__has_include); and the marks of what stands before each token must be those that
their preprocessors print, a line end before a token that starts a line and a blank
before one with blanks or a comment before it. Its count of comments, which the
corpus test reports, must be the table's. Usage: judge_check.py WORK_DIR"""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LLVM = "/usr/lib/llvm-14"
COMPILERS = {
    "gcc": ["gcc", "-x", "c++", "-std=c++17", "-nostdinc", "-w"],
    "clang": ["clang", "-x", "c++", "-std=c++17", "-nostdinc", "-nostdinc++", "-Wno-everything"],
}
# The ISO modes that read trigraphs: C before C23, and C++ before 17 (or clang told to).
TRIGRAPH_COMPILERS = {
    "gcc": ["gcc", "-x", "c", "-std=c11", "-nostdinc", "-w"],
    "clang": ["clang", "-x", "c++", "-std=c++17", "-ftrigraphs", "-nostdinc", "-nostdinc++", "-Wno-everything"],
}

# (text, the header names read in it, the compilers that read it otherwise).
INCLUDES = [
    (b"#include <a//b.h> x\n", ["a//b.h"], ()),
    (b"  #  include_next <a/*b*/c.h>\n", ["a/*b*/c.h"], ()),
    (b"#import <x//y>\n", ["x//y"], ()),
    (b"#  /**/  include <a//b.h>\n", ["a//b.h"], ()),
    # A comment that spans lines is a blank inside a directive, and no line end
    # before one: the '#' after it is not first on its line.
    (b"# /*\n*/ include /*x*/ <a//b.h>\n", ["a//b.h"], ()),
    (b"x /*\n*/ #include <a//b.h>\n", [], ()),
    (b"x\n/* */ #include <a//b.h>\n", ["a//b.h"], ()),
    (b"/*\n*/ #include <a//b.h>\n", ["a//b.h"], ()),
    (b"#inc\\\nlude <a\\\n//b.h>\n", ["a//b.h"], ()),
    (b"#include <a\\ \t\n//b.h>\n", ["a//b.h"], ()),
    (b"x\r\n#include <a\\\r\n//b.h>\r\n", ["a//b.h"], ()),
    # clang's splice takes LF CR as one line end; the LF after it ends the comment.
    (b"// x\\\n\r\n#include <a//b.h>\n", ["a//b.h"], ()),
    # No '>' before the line ends: the name is glued from the tokens up to a '>'
    # token on the line, a blank standing for each comment; without one, '<' is an
    # operator and // starts a comment.
    (b"#include <a/*\n*/b.h>\n", ["a b.h"], ()),
    (b"#include < x/*\n*/ /**/y.h>\n", [" x y.h"], ()),
    (b"#include\n<a//b.h>\n", [], ()),
    (b"a = b < c; // x > y\n#include <d//e>\n", ["d//e"], ()),
    # The names end inside a comment: what follows the '>' is read afresh, here a
    # comment that hides the second line's directive.
    (b"#include <a//b.h> /*\n#include <c//d.h> */\n#include <e/*f>*/ g\n#include <h//i>\n",
     ["a//b.h", "e/*f", "h//i"], ()),
    # A comment that is never closed gives no raw token at all.
    (b"#include <a/*b>\n#include <c//d.h>\n", ["a/*b", "c//d.h"], ()),
    (b"%:include <a//b.h>\n", ["a//b.h"], ()),
    # Both compilers read on past a '>' after a backslash (gcc names it "a\\>",
    # clang "a\\>b.h"). The judge ends the name there, as the transform does and
    # as the Windows compiler does, whose paths are full of backslashes.
    (b"#include <a\\>b.h>\n", ["a\\"], ("gcc", "clang")),
]

# (text, the header names read in it): each text prints "yes" when its names exist.
HAS_INCLUDES = [
    (b"#if __has_include(<a//b.h>)\nyes\n#endif\n", ["a//b.h"]),
    (b"#if 0\n#elif __has_include_next ( /**/ <c/*d*/e> )\nyes\n#endif\n", ["c/*d*/e"]),
    (b"#if defined(X) || __has_include(<a//b.h>) && __has_include /*\n*/ (<c/*d*/e>)\nyes\n#endif\n",
     ["a//b.h", "c/*d*/e"]),
    (b"#if __has_include\\\n(<a//b.h>)\nyes\n#endif\n", ["a//b.h"]),
]


# (text, the compilers that read its marks otherwise). No directives: the
# preprocessor's output leaves them out.
MARKS = [
    (b"int x=1+2;a/*c*/b(/**/1) /**/ c\t/**/d\n", ()),
    # A comment over lines is one blank, and no line end.
    (b"a/*\n*/b /*\n*/\nc\n", ()),
    # A splice is nothing, blanks before its line end and all.
    (b"a\\\nb c\\\n d e \\ \t\n\n f\n", ()),
    (b"/* c */ a\n  b // c \\\n d\ne\n", ()),
    # A lone CR ends a line for both compilers, in a file with LFs too; inside a
    # block comment it is no line end.
    (b"a\r\nb\\\r\nc\rd /*\r*/e\n", ()),
    # clang skips a NUL as a blank.
    (b"a\0b\n", ()),
    # clang's splice takes LF CR as one line end; gcc takes the CR for a second one.
    (b"a\\\n\rb\n", ("gcc",)),
    # Without trigraphs, ??/ is three characters. clang 14 still decodes it where its
    # lexer looks ahead, and takes /??/, a line end and / for a comment; gcc and the
    # judge do not.
    (b"x /??/\n/y ??/\nz\n", ("clang",)),
]

# The same with trigraphs read: ??/ is a backslash there, in a splice too.
TRIGRAPH_MARKS = [
    (b"x // c ??/\ny\nz\n", ()),
    (b"a ??/\nb ??/ \n c\nd\n", ()),
    (b"a/* *??/\n/b /* ??/??/2010 */c\n", ()),
    (b"\"a??/\" /* x */ \" b\n", ()),
]

# (text, the comments in it as clang's lexer reads them): the corpus test's count.
# A header name's slashes are part of the name; a comment between the pieces of a
# name glued from tokens is one, and so is one after a '<' that opens no name.
COMMENTS = [
    (b"#include <a//b.h> // c\n#include <d/*e>*/\nint x; /* y */ // z\n", 3),
    (b"#include <a /* q\n */ b> // c\n", 2),
    (b"#include <a//b.h\n#include <c/*\n*/ d\n", 2),
    (b"#if __has_include(<a//b>) // x\n#endif\n#if 0\n// one\n#endif\n", 2),
    (b"a = b < c; // d > e\nconst char* r = R\"(//)\" \"/*\"; /**/\n", 2),
]


def unescape(line):
    out = bytearray()
    i = 0
    while i < len(line):
        if line[i:i + 1] == b"\\" and i + 1 < len(line):
            out += {b"\\": b"\\", b"n": b"\n", b"r": b"\r"}[line[i + 1:i + 2]]
            i += 2
        else:
            out += line[i:i + 1]
            i += 1
    return bytes(out)


def judge_stream(dump, text, trigraphs=False):
    options = ["-trigraphs"] if trigraphs else []
    return subprocess.run([dump] + options + ["-"], input=text, check=True, capture_output=True).stdout


def judge_names(dump, path):
    with open(path, "rb") as f:
        stream = judge_stream(dump, f.read())
    return [unescape(line[3:])[1:-1].decode() for line in stream.split(b"\n") if line[1:3] == b"\\h"]


def judge_comments(dump, path, work):
    """The judge's count of comments in the file at path, as its list mode writes it."""
    listed = os.path.join(work, "comments.list")
    with open(listed, "w") as f:
        f.write("%s\t%s\n" % (path, os.path.join(work, "comments.tokens")))
    written = subprocess.run([dump, listed], check=True, capture_output=True, text=True).stdout
    return int(written.rstrip("\n").rpartition("\t")[2])


def judge_marks(dump, text, trigraphs=False):
    return "".join(chr(line[0]) for line in judge_stream(dump, text, trigraphs).split(b"\n") if line)


def printed_marks(command, path, dump):
    """The marks of what the preprocessor prints: its output's line ends and blanks
    are those it reads before each token."""
    printed = subprocess.run(command + ["-E", "-P", path], check=True, capture_output=True).stdout
    return judge_marks(dump, printed)


def dependency_names(compiler, path, empty):
    # An include folder, even an empty one, makes gcc list missing names with -MG.
    result = subprocess.run(COMPILERS[compiler] + ["-I", empty, "-M", "-MG", path], capture_output=True, text=True)
    # Make's syntax: a blank in a name is escaped, one between names is not.
    words = re.split(r"(?<!\\)\s+", result.stdout.replace("\\\n", " ").strip())
    return [word.replace("\\ ", " ") for word in words[2:]]


def finds_names(compiler, path, names, work):
    inc = os.path.join(work, "inc")
    shutil.rmtree(inc, ignore_errors=True)
    for name in names:
        os.makedirs(os.path.dirname(os.path.join(inc, name)), exist_ok=True)
        open(os.path.join(inc, name), "w").close()
    result = subprocess.run(COMPILERS[compiler] + ["-I", inc, "-E", "-P", path], capture_output=True, text=True)
    return result.returncode == 0 and "yes" in result.stdout.split()


# Where clang may read a header name: each shape, with W standing for each word of
# clang's own library (the names of its directives, pragmas and builtins among
# them) and N for the word's number. The judge must read a header name in each
# shape where clang does, so that its list cannot lack a directive clang reads.
# Shapes that clang skips (a group not taken, an #elif after one that was) are left
# out: there the judge reads as the transform does.
SHAPES = [
    "#W <p//q_N.h>\n#endif\n",
    "#pragma W <p//q_N.h>\n",
    "#pragma GCC W <p//q_N.h>\n",
    "#pragma clang W <p//q_N.h>\n",
    "#pragma W(<p//q_N.h>)\n",
    "#pragma W(<m.h>, <p//q_N.h>)\n#include <m.h>\n",
    "#if W(<p//q_N.h>)\n#endif\n",
    "#if 0\n#elif W(<p//q_N.h>)\n#endif\n",
]
LIBCLANG_CPP = LLVM + "/lib/libclang-cpp.so.14"


def clang_words():
    with open(LIBCLANG_CPP, "rb") as f:
        data = f.read()
    return sorted(w.decode() for w in set(re.findall(rb"(?<=\0)[A-Za-z_][A-Za-z0-9_]{1,23}(?=\0)", data)))


def judge_header_numbers(dump, shape, words, numbers):
    """The numbers of the words whose shape the judge reads a header name in. A text
    that libclang cannot parse is read again in halves, down to the one word that it
    cannot (_Pragma after #if), which counts as not read."""
    text = "".join(shape.replace("W", words[n]).replace("N", str(n)) for n in numbers)
    ran = subprocess.run([dump, "-"], input=text.encode(), capture_output=True)
    if ran.returncode == 0:
        return {int(n) for n in re.findall(rb"^.\\h<p//q_(\d+)\.h>$", ran.stdout, re.M)}
    if len(numbers) == 1:
        return set()
    half = len(numbers) // 2
    return (judge_header_numbers(dump, shape, words, numbers[:half]) |
            judge_header_numbers(dump, shape, words, numbers[half:]))


def header_places(dump, work, words):
    """For each shape, the numbers of the words where clang reads a header name (it
    looks the file up), where it does with -fms-extensions, and where the judge does."""
    inc = os.path.join(work, "places")
    shutil.rmtree(inc, ignore_errors=True)
    os.makedirs(os.path.join(inc, "p"))
    # Every name is there, so that no include stops clang with a fatal error.
    open(os.path.join(inc, "m.h"), "w").close()
    for n in range(len(words)):
        open(os.path.join(inc, "p", "q_%d.h" % n), "w").close()
    found = []
    for shape in SHAPES:
        text = "".join(shape.replace("W", w).replace("N", str(n)) for n, w in enumerate(words))
        path = os.path.join(work, "shape.cpp")
        with open(path, "w") as f:
            f.write(text)
        trace = os.path.join(work, "trace")
        clang = []
        for extra in ([], ["-fms-extensions"]):
            subprocess.run(["strace", "-f", "--seccomp-bpf", "-qq", "-e", "trace=openat", "-o", trace] +
                           COMPILERS["clang"] + extra + ["-ferror-limit=0", "-I", inc, "-E", "-o", "/dev/null", path],
                           capture_output=True)
            with open(trace, errors="replace") as f:
                clang.append({int(n) for n in re.findall(r'/p/+q_(\d+)\.h"', f.read())})
        chunks = [list(range(i, min(i + 2000, len(words)))) for i in range(0, len(words), 2000)]
        judge = set().union(*(judge_header_numbers(dump, shape, words, chunk) for chunk in chunks))
        found.append((shape, clang[0], clang[1], judge))
    return found


def main():
    work = sys.argv[1]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "empty"))
    dump = os.path.join(work, "clang_token_dump")
    subprocess.run(["clang", "-O1", "-I" + ROOT, "-I" + LLVM + "/include", os.path.join(HERE, "clang_token_dump.c"),
                    os.path.join(ROOT, "tests", "support", "clang_tokens.c"), "-L" + LLVM + "/lib", "-lclang",
                    "-Wl,-rpath," + LLVM + "/lib", "-o", dump], check=True)
    path = os.path.join(work, "case.cpp")
    failures = 0

    def check(text, who, got, expected):
        nonlocal failures
        if got != expected:
            failures += 1
            print("judge check: %r: %s reads %s, expected %s" % (text, who, got, expected))

    for text, names, otherwise in INCLUDES:
        with open(path, "wb") as f:
            f.write(text)
        check(text, "the judge", judge_names(dump, path), names)
        for compiler in COMPILERS:
            got = dependency_names(compiler, path, os.path.join(work, "empty"))
            if compiler in otherwise:
                if got == names:
                    print("judge check: %r: %s now reads it as the judge does" % (text, compiler))
                continue
            check(text, compiler, got, names)
    for text, names in HAS_INCLUDES:
        with open(path, "wb") as f:
            f.write(text)
        check(text, "the judge", judge_names(dump, path), names)
        for compiler in COMPILERS:
            check(text, compiler, "finds them" if finds_names(compiler, path, names, work) else "does not",
                  "finds them")
    for cases, compilers, trigraphs in ((MARKS, COMPILERS, False), (TRIGRAPH_MARKS, TRIGRAPH_COMPILERS, True)):
        for text, otherwise in cases:
            with open(path, "wb") as f:
                f.write(text)
            marks = judge_marks(dump, text, trigraphs)
            for compiler, command in compilers.items():
                got = printed_marks(command, path, dump)
                if compiler in otherwise:
                    if got == marks:
                        print("judge check: %r: %s now reads it as the judge does" % (text, compiler))
                    continue
                check(text, compiler + (" with trigraphs" if trigraphs else ""), got, marks)
    words = clang_words()
    for shape, clang, ms, judge in header_places(dump, work, words):
        shown = shape.replace("\n", "\\n")
        for n in sorted(clang - judge):
            failures += 1
            print("judge check: clang reads a header name in %s, W = %s, and the judge does not" % (shown, words[n]))
        for n in sorted(judge - clang):
            print("judge check: the judge reads a header name in %s, W = %s, and clang does not" % (shown, words[n]))
        for n in sorted(ms - clang - judge):
            print("judge check: with -fms-extensions clang reads a header name in %s, W = %s" % (shown, words[n]))
    for text, comments in COMMENTS:
        with open(path, "wb") as f:
            f.write(text)
        check(text, "the judge's count of comments", judge_comments(dump, path, work), comments)
    texts = len(INCLUDES) + len(HAS_INCLUDES) + len(MARKS) + len(TRIGRAPH_MARKS) + len(COMMENTS)
    print("judge check: %d texts, %d disagreements" % (texts, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
