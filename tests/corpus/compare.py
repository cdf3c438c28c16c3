"""Compares clang's token stream of each corpus file with that of what Vellisk made
of it. The streams hold one token a line, comments left out, each after a mark of
what stands before it (a line end, blanks or a comment, or nothing); they must be
equal line for line, so a removed comment that joined two tokens, cut a header name
short, swallowed a line end or left two tokens apart that touched shows. A stream
that is missing is a failure too: the engine wrote nothing, or libclang could not
parse the text."""
import os
import sys

CONTEXT = 3
MARKS = "each token after its mark: ^ a line end before it, _ blanks or a comment, . nothing"


def read_exceptions(path):
    exceptions = {}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            file, reason = line.split(None, 1)
            exceptions[file] = reason
    return exceptions


def read_stream(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def first_difference(original, slimmed):
    """Where the two streams part, with a few tokens on either side of it."""
    a, b = original.split(b"\n"), slimmed.split(b"\n")
    i = 0
    while i < len(a) and i < len(b) and a[i] == b[i]:
        i += 1
    start = max(0, i - CONTEXT)

    def shown(tokens):
        return " | ".join(t.decode("utf-8", "backslashreplace") for t in tokens[start:i + CONTEXT])
    return "token %d (%s)\n    original: %s\n    slimmed:  %s" % (i + 1, MARKS, shown(a), shown(b))


def verdict(work, name):
    """None when the streams agree, else what went wrong."""
    original = read_stream(os.path.join(work, "tokens", "in", name))
    if original is None:
        return "libclang could not parse the original"
    slimmed = read_stream(os.path.join(work, "tokens", "out", name))
    if slimmed is None:
        if not os.path.exists(os.path.join(work, "out", name)):
            return "the engine wrote no output"
        return "libclang could not parse the output"
    if original == slimmed:
        return None
    return first_difference(original, slimmed)


def main():
    work, exceptions_file = sys.argv[1], sys.argv[2]
    exceptions = read_exceptions(exceptions_file)
    checked = differ = left_out = 0
    still_equal = set()
    differing = []
    with open(os.path.join(work, "cases.list")) as f:
        cases = [line.rstrip("\n").split("\t") for line in f]
    for name, form, original in cases:
        problem = verdict(work, name)
        if original in exceptions:
            left_out += 1
            if problem is None:
                still_equal.add(original)
            continue
        checked += 1
        if problem is not None:
            differ += 1
            differing.append("%s (%s form, %s): %s" % (original, form, name, problem))
    for line in differing[:40]:
        print("differs: " + line)
    for original in sorted(still_equal):
        print("note: listed exception now matches in some form: " + original)
    print("corpus: %d files checked (LF and CR LF forms), %d differ; %d left out as listed exceptions"
          % (checked, differ, left_out))
    return 1 if differ or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
