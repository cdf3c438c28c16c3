"""Compares what Vellisk made of each corpus file with the reference that clang's
lexer gave: the original with exactly its comment ranges removed. Vellisk keeps the
blanks around a comment and may join lines, so both sides are compared after
removing whitespace and line splices; exact matches are counted apart."""
import os
import re
import sys

SPLICE = re.compile(rb"\\(\r\n|\n|\r)")
WHITESPACE = re.compile(rb"[ \t\r\n\v\f]+")


def normalised(data):
    return WHITESPACE.sub(b"", SPLICE.sub(b"", data))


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


def main():
    work, exceptions_file = sys.argv[1], sys.argv[2]
    exceptions = read_exceptions(exceptions_file)
    checked = exact = differ = left_out = 0
    still_equal = set()
    differing = []
    with open(os.path.join(work, "cases.list")) as f:
        cases = [line.rstrip("\n").split("\t") for line in f]
    for name, form, original in cases:
        with open(os.path.join(work, "ref", name), "rb") as f:
            ref = f.read()
        out_path = os.path.join(work, "out", name)
        out = open(out_path, "rb").read() if os.path.exists(out_path) else None
        same = out is not None and (out == ref or normalised(out) == normalised(ref))
        if original in exceptions:
            left_out += 1
            if same:
                still_equal.add(original)
            continue
        checked += 1
        if out == ref:
            exact += 1
        elif not same:
            differ += 1
            differing.append("%s (%s form, %s)" % (original, form, name))
    for line in differing[:40]:
        print("differs: " + line)
    for original in sorted(still_equal):
        print("note: listed exception now matches in some form: " + original)
    print("corpus: %d files checked (%d byte for byte), %d differ; %d left out as listed exceptions"
          % (checked, exact, differ, left_out))
    return 1 if differ or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
