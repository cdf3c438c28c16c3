"""Counts the comments clang reads in each corpus file before and after slimming,
in both line-end forms, and holds what stays to a list of the comments each file
may keep (comments-left.txt). A file that keeps more than its line there fails;
one that keeps fewer gets a note, so that a narrower rule shows and its line can
be lowered. A file not listed may keep none.

    comments_left.py WORK LIMITS [NAME]

WORK is run.sh's work folder: cases.list and the judge's counts, one line for
each stream it wrote ("destination<TAB>comments"), in judge-in.list.part.*.comments
and judge-out.list.part.*.comments. NAME names the corpus in the summary."""
import glob
import os
import sys

FORMS = (("lf", "LF"), ("crlf", "CR LF"))


def read_limits(path):
    """{file: {form: most comments it may keep}}: a line gives one count for both
    forms, or two, the LF form's and the CR LF form's."""
    limits = {}
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            if len(fields) not in (2, 3) or not all(n.isdigit() for n in fields[1:]):
                sys.exit("comments_left: %s:%d: expected a path and one or two counts" % (path, number))
            counts = [int(n) for n in fields[1:]]
            limits[fields[0]] = {"lf": counts[0], "crlf": counts[-1]}
    return limits


def read_counts(work, side):
    """{case name: comments} from the judge's lines for one side ("in" or "out")."""
    prefix = os.path.join(os.path.abspath(work), "tokens", side) + os.sep
    counts = {}
    for path in glob.glob(os.path.join(work, "judge-%s.list.part.*.comments" % side)):
        with open(path) as f:
            for line in f:
                dest, _, n = line.rstrip("\n").rpartition("\t")
                if dest.startswith(prefix):
                    counts[dest[len(prefix):]] = int(n)
    return counts


def main():
    work, limits_file = sys.argv[1], sys.argv[2]
    corpus = sys.argv[3] if len(sys.argv) > 3 else "the corpus"
    limits = read_limits(limits_file)
    before, after = read_counts(work, "in"), read_counts(work, "out")
    with open(os.path.join(work, "cases.list")) as f:
        cases = [line.rstrip("\n").split("\t") for line in f]
    # {file: {form: (before, after)}}, for the files of which both sides were counted.
    counted = {}
    uncounted = 0
    for name, form, original in cases:
        if name in before and name in after:
            counted.setdefault(original, {})[form] = (before[name], after[name])
        else:
            uncounted += 1
    files = sorted(counted)
    totals = []
    for form, label in FORMS:
        pairs = [counted[f][form] for f in files if form in counted[f]]
        kept = sum(1 for _, a in pairs if a)
        totals.append("%s: %s of %s comments stay, in %d file%s" % (
            label, format(sum(a for _, a in pairs), ","), format(sum(b for b, _ in pairs), ","), kept,
            "" if kept == 1 else "s"))
    apart = [f for f in files if len(set(counted[f].values())) > 1]
    print("comments: over %s files of %s: %s; the two forms %s" % (
        format(len(files), ","), corpus, "; ".join(totals),
        "differ in %d files" % len(apart) if apart else "agree file for file"))
    if uncounted:
        print("comments: %d streams not counted (the judge wrote none; see above)" % uncounted)

    more = 0
    for original in files:
        kept = {form: counted[original][form][1] for form, _ in FORMS if form in counted[original]}
        limit = limits.get(original, {"lf": 0, "crlf": 0})
        shown = ", ".join("%s %d of %d" % (label, kept[form], counted[original][form][0])
                          for form, label in FORMS if form in kept)
        if any(kept[form] > limit[form] for form in kept):
            more += 1
            print("comments: MORE than listed (%s): %s keeps %s" % (
                "/".join(str(limit[form]) for form in kept), original, shown))
        elif any(kept[form] < limit[form] for form in kept):
            print("note: fewer than listed (%s), lower its line in %s: %s keeps %s" % (
                "/".join(str(limit[form]) for form in kept), os.path.basename(limits_file), original, shown))
        elif any(kept.values()):
            print("comments: %s keeps %s, as listed" % (original, shown))
    return 1 if more or not files else 0


if __name__ == "__main__":
    sys.exit(main())
