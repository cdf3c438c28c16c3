"""The judge over the modes: whether gcc 12 and clang 14, in each mode a user may
compile in, read a slimmed text as they read its original.

For a pair (original, slimmed) every mode of MODES preprocesses both texts with
-E -P, and the two outputs are compared as token strings: every run of blanks that
holds a line end is made one line end, every other run one blank, so that what
stands between two tokens (a line end, a blank or nothing) is kept and its width is
not. A removed comment that joins two tokens, cuts a header name or a literal short,
swallows a line end or wakes a directive shows there, in the mode that reads it so.

A mode counts for a text when it preprocesses the original without a diagnostic:
a text that a mode already takes for broken (a C++14 digit separator read as C++11
opens a character literal that never ends) says nothing of the slimming. Two kinds
of diagnostic do not stop a mode from counting:
- those a text asks for: #warning, #error and #pragma message (clang files them under
  its "User-Defined Issue" and "#pragma message Directive" categories, gcc spells its
  message with the directive's name);
- those that say only how the mode reads a trigraph, a comment inside a comment or a
  backslash before blanks (-Wtrigraphs, -Wcomment, -Wbackslash-newline-escape and
  gcc's "backslash and newline separated by space"): the text is fine, and the mode
  reads it one of the ways the transform must keep.
In a mode that counts, the slimmed text must give an error where the original does
and nowhere else, and the same tokens.

Header names are made real before the texts are read: each compiler runs under
strace, and every path under the pair's folder that it looks up in the original and
does not find (a folder it looks into, a file it opens: #include and its kin,
__has_include, #pragma GCC dependency, a name that #pragma include_alias maps to) is
made, as an empty folder or file, and the runs that can read otherwise now are made
again, until no mode looks up a path in the original that is not there. So the
compilers alone say where a header name stands, and a name that the slimming cut or
changed is not found, as it would not be beside the user's own headers.

The modes (measured, not assumed: tests/judge/modes_check.py holds each claim):
- gcc and clang, C: -std=gnu17 (the default) and -std=c99, which reads trigraphs;
- C++: -std=c++98 and -std=c++11, both with trigraphs, the default (gnu++17 for gcc,
  gnu++14 for clang; neither reads trigraphs), -std=c++20 and -std=c++2b;
- clang with -fms-compatibility -fms-extensions, C++ and C (no trigraphs;
  #pragma include_alias).
Under code page 932 clang has no reading (it reads UTF-8 only), and each gcc mode
reads the text with -finput-charset=CP932 as well.

Pairs are judged in batches, each in a process of a pool. No text shares a
preprocessor with another, where its #define or an unbalanced #if would leak into the
next: gcc reads one text a run (with -P), and clang's -cc1, which the driver's -###
shows for each mode, reads a batch in one process, a preprocessor for each text,
whose output is told apart by its line markers. Verdicts are kept in a cache folder
by a hash of the pair, the reading, this file and the compilers' versions.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import tempfile

GCC = "/usr/bin/gcc-12"
CLANG = "/usr/bin/clang-14"
STRACE = "/usr/bin/strace"
TIMEOUT = 30
# Pairs a run reads, one compiler process each side and mode.
BATCH = 16
# A text that holds neither can name no header: every other path a compiler looks up
# (its own text, __FILE__) is there already.
NAME_OPENERS = (b"<", b'"')
# The lookups that fail, by what the compiler wanted there.
FOLDER_LOOKUPS = ("stat", "lstat", "newfstatat", "fstatat64", "statx", "access", "faccessat", "faccessat2")
FILE_LOOKUPS = ("open", "openat", "openat2", "creat")
LOOKUP = re.compile(r'^\d+\s+(\w+)\((?:AT_FDCWD, )?"((?:\\x[0-9a-f]{2})*)".* = (?:(-1 ENOENT)|\S+)')
# What a mode may say of a text that is fine: see the docstring.
QUIET = ["-Wno-trigraphs", "-Wno-comment"]
CLANG_QUIET = QUIET + ["-Wno-backslash-newline-escape", "-fdiagnostics-show-category=name", "-ferror-limit=0"]
DELIBERATE = re.compile(r"\[(?:[^]]*,)?(?:User-Defined Issue|#pragma message Directive)\]$|^#(?:warning|error)\b")
HARMLESS = re.compile(r"^backslash and newline separated by space$")


def preprocessor(compiler, language, std=None, extra=()):
    """The command that preprocesses one text in a mode, without its file and folders.
    No system folder is searched: a header name is found in the pair's folder or not
    at all."""
    command = [GCC if compiler == "gcc" else CLANG, "-x", language]
    if std:
        command.append("-std=" + std)
    command += list(extra)
    command += ["-nostdinc"] + (["-nostdinc++"] if language == "c++" else [])
    return command + (CLANG_QUIET if compiler == "clang" else QUIET)


# English diagnostics, and no folder the environment adds to every search.
ENV = {k: v for k, v in os.environ.items() if k not in ("CPATH", "C_INCLUDE_PATH", "CPLUS_INCLUDE_PATH")}
ENV.update(LC_ALL="C", LANG="C")
MS = ["-fms-compatibility", "-fms-extensions"]
# (name, command, reads trigraphs).
MODES = [
    ("gcc C gnu17", preprocessor("gcc", "c", "gnu17"), False),
    ("gcc C99", preprocessor("gcc", "c", "c99"), True),
    ("gcc C++98", preprocessor("gcc", "c++", "c++98"), True),
    ("gcc C++11", preprocessor("gcc", "c++", "c++11"), True),
    ("gcc C++", preprocessor("gcc", "c++"), False),
    ("gcc C++20", preprocessor("gcc", "c++", "c++20"), False),
    ("gcc C++2b", preprocessor("gcc", "c++", "c++2b"), False),
    ("clang C gnu17", preprocessor("clang", "c", "gnu17"), False),
    ("clang C99", preprocessor("clang", "c", "c99"), True),
    ("clang C++98", preprocessor("clang", "c++", "c++98"), True),
    ("clang C++11", preprocessor("clang", "c++", "c++11"), True),
    ("clang C++", preprocessor("clang", "c++"), False),
    ("clang C++20", preprocessor("clang", "c++", "c++20"), False),
    ("clang C++2b", preprocessor("clang", "c++", "c++2b"), False),
    ("clang C++ ms", preprocessor("clang", "c++", None, MS), False),
    ("clang C ms", preprocessor("clang", "c", None, MS), False),
]
CP932 = "-finput-charset=CP932"


def readings(charset):
    """(name, command) of every reading of a text: "bytes" is UTF-8 and the bytes as
    they stand; "cp932" the double-byte code page's reading alone, which only gcc
    has; "bytes+cp932" both, for a file the code page's system reads either way."""
    plain = [(name, command) for name, command, _ in MODES]
    code_page = [(name + " cp932", command + [CP932]) for name, command, _ in MODES if name.startswith("gcc")]
    return {"bytes": plain, "cp932": code_page, "bytes+cp932": plain + code_page}[charset]


def blanks_made_one(printed):
    """The token string of a preprocessor's output."""
    printed = re.sub(rb"[ \t\v\f\r]*\n[ \t\v\f\r\n]*", b"\n", printed)
    return re.sub(rb"[ \t\v\f\r]+", b" ", printed).strip()


def version_key():
    digest = hashlib.sha256()
    with open(os.path.abspath(__file__), "rb") as f:
        digest.update(f.read())
    for compiler in (GCC, CLANG):
        digest.update(subprocess.run([compiler, "--version"], capture_output=True).stdout)
    return digest.hexdigest()


# A line of the preprocessor's output that says which file and line follow.
MARKER = re.compile(rb'^# \d+ "((?:[^"\\]|\\.)*)"(?: \d+)*$')
TEXT_PATH = re.compile(r"^t/(\d+)/row\.c$")
LOCATED = re.compile(r"^(.+?):\d+:(?:\d+:)? (warning|error|fatal error): (.*)$")
UNLOCATED = re.compile(r"^[\w.+-]+: (warning|error|fatal error): (.*)$")


class Run:
    """One text's reading in one mode: whether it gave an error (an #error too), its
    output's token string, and the diagnostics that stop a mode from counting."""

    def __init__(self):
        self.error = False
        self.output = []
        self.diagnostics = []

    def tokens(self):
        return blanks_made_one(b"\n".join(self.output))


def diagnose(run, kind, message):
    if kind != "warning":
        run.error = True
    if not (DELIBERATE.search(message) or HARMLESS.match(message)):
        run.diagnostics.append(kind + ": " + message)


def lookups(trace, folder):
    """The paths under folder that a run looked up, and (path, wanted a folder?) for
    each that it did not find. A stat may look for either: it counts as a folder's
    until a later round shows otherwise (see make_paths)."""
    looked, missed = set(), set()
    prefix = folder + os.sep
    for line in trace.split("\n"):
        match = LOOKUP.match(line)
        if not match:
            continue
        path = bytes.fromhex(match.group(2).replace("\\x", "")).decode("utf-8", "surrogateescape")
        path = os.path.normpath(os.path.join(folder, path))
        # gcc looks for a precompiled header beside each one; an empty one would be
        # taken for a broken one.
        if not path.startswith(prefix) or path.endswith(".gch"):
            continue
        looked.add(path)
        if match.group(3):
            missed.add((path, match.group(1) in FOLDER_LOOKUPS))
    return looked, missed


def read_batch(command, numbers, folder, traced):
    """Each text t/K/row.c (K of numbers) read by one run of command: {K: Run}, the
    paths missed, and whether the runs must be made again one text at a time (a
    diagnostic that names none of them, or a fatal error, after which clang says
    nothing more of the texts after it)."""
    full = command + ["t/%d/row.c" % k for k in numbers]
    trace = os.path.join(folder, "trace")
    if traced:
        full = [STRACE, "-f", "--seccomp-bpf", "-qq", "-xx", "-s", "4096", "-e", "trace=%file", "-o", trace] + full
    runs = {k: Run() for k in numbers}
    try:
        ran = subprocess.run(full, capture_output=True, cwd=folder, timeout=TIMEOUT * len(numbers),
                             env=ENV)
    except subprocess.TimeoutExpired:
        for run in runs.values():
            diagnose(run, "error", "no answer in time")
        return runs, (set(), set()), len(numbers) > 1
    # gcc's output is read with -P, one text a run: without -P it keeps the line of a
    # token after a comment over lines, which the accepted joins of line ends move.
    current = runs[numbers[0]] if "-P" in command else None
    for line in ran.stdout.split(b"\n"):
        marker = MARKER.match(line)
        if marker:
            number = TEXT_PATH.match(marker.group(1).decode("latin-1"))
            if number and int(number.group(1)) in runs:
                current = runs[int(number.group(1))]
            continue
        if current is not None:
            current.output.append(line)
    again = False
    lone = runs[numbers[0]] if len(numbers) == 1 else None
    for line in ran.stderr.decode("utf-8", "replace").split("\n"):
        located, unlocated = LOCATED.match(line), UNLOCATED.match(line)
        if located:
            number = TEXT_PATH.match(located.group(1))
            run = runs.get(int(number.group(1))) if number else lone
            if run is None:
                again = True
            else:
                diagnose(run, located.group(2), located.group(3))
            again = again or located.group(2) == "fatal error"
        elif unlocated:
            if lone is None:
                again = True
            else:
                diagnose(lone, unlocated.group(1), unlocated.group(2))
            again = again or unlocated.group(1) == "fatal error"
    if lone is not None and ran.returncode != 0 and not lone.error:
        diagnose(lone, "error", "exit status %d" % ran.returncode)
    looked, missed = set(), set()
    if traced:
        with open(trace, encoding="ascii", errors="replace") as f:
            looked, missed = lookups(f.read(), folder)
    return runs, (looked, missed), again and len(numbers) > 1


def read_singly(command, numbers, folder, traced):
    runs = {}
    for k in numbers:
        runs.update(read_batch(command, [k], folder, traced)[0])
    return runs, None, False


def make_paths(looked, missed, made):
    """Makes each missed path, and turns a folder it made into a file where the runs
    looked the folder up and nothing inside it: a stat that wanted a file. Returns
    (the paths changed, whether one could not be made: a name wanted as a folder and
    as a file, or that no file system takes)."""
    changed, failed = set(), False
    for path, kind in list(made.items()):
        if kind == "folder" and path in looked and not any(p.startswith(path + os.sep) for p in looked):
            try:
                os.rmdir(path)
                open(path, "xb").close()
                made[path] = "file"
                changed.add(path)
            except OSError:
                failed = True
    # Wanted as both (gcc opens <a, the name it makes of <a//b.h in a #pragma GCC
    # dependency, where clang looks into a/): the folder, which the mode that reads
    # the name whole needs.
    folders = {path for path, is_folder in missed if is_folder}
    failed = any(path in folders for path, is_folder in missed if not is_folder)
    for path, is_folder in sorted(missed, key=lambda m: (not m[1], m[0])):
        if path in made:
            failed = failed or not os.path.exists(path)
            continue
        try:
            if is_folder:
                os.makedirs(path)
            else:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                open(path, "xb").close()
            made[path] = "folder" if is_folder else "file"
            changed.add(path)
        except (OSError, ValueError):
            made[path] = "failed"
            failed = failed or path not in folders
    return changed, failed


def write_side(folder, pairs, side):
    for k, pair in enumerate(pairs):
        with open(os.path.join(folder, "t", str(k), "row.c"), "wb") as f:
            f.write(pair[side])


_cc1 = {}


def batch_command(command, folder):
    """What reads a batch of texts in a mode. clang's driver starts a process for each
    input, but its -cc1 reads each in a preprocessor of its own in one process: no
    #define or #if of one text reaches the next. Its output is told apart by its line
    markers, which clang prints where -P prints a line end."""
    command = command + ["-E", "-I", "inc"]
    if command[0] != CLANG:
        return command + ["-P"]
    key = tuple(command)
    if key not in _cc1:
        shown = subprocess.run(command + ["-###", "t/0/row.c"], capture_output=True, text=True, cwd=folder).stderr
        line = [l for l in shown.split("\n") if '"-cc1"' in l][-1]
        argv = shlex.split(line)
        if argv[-1] != "t/0/row.c":
            raise RuntimeError("clang's -cc1 line does not end with its input: " + line)
        _cc1[key] = argv[:-1]
    return _cc1[key]


def judge_batch(pairs, charset, work=None):
    """[{mode: verdict}] for the pairs, each verdict a dict: "counts" (False with the
    original's diagnostics in "why"), "agrees", and where it does not, both token
    strings, whether each gave an error and the slimmed text's new diagnostics."""
    folder = tempfile.mkdtemp(prefix="batch-", dir=work)
    try:
        numbers = list(range(len(pairs)))
        for k in numbers:
            os.makedirs(os.path.join(folder, "t", str(k)))
            open(os.path.join(folder, "t", str(k), "row.c"), "wb").close()
        os.makedirs(os.path.join(folder, "inc"))
        made = {}
        modes = [(name, batch_command(command, folder)) for name, command in readings(charset)]
        # A unit is one run: clang's of every text, gcc's of one.
        units = [(name, tuple(command), side, tuple(numbers) if command[0] != GCC else (k,))
                 for name, command in modes for side in (0, 1)
                 for k in (numbers[:1] if command[0] != GCC else numbers)]
        names = {k for k in numbers if any(o in pairs[k][0] for o in NAME_OPENERS)}
        done = {}
        todo = units
        # Rounds until no run of an original misses a path. A run of one that missed
        # none and looked up no path that a round changed would read the same again,
        # and is not made again.
        for _ in range(24):
            for side in (0, 1):
                write_side(folder, pairs, side)
                for unit in todo:
                    name, command, unit_side, ks = unit
                    if unit_side == side:
                        # Only the original's lookups make paths; the output's run is read
                        # again whenever a round changed any.
                        traced = side == 0 and bool(names.intersection(ks))
                        done[unit] = read_batch(list(command), list(ks), folder, traced)
            # The original's names alone: a name the slimming cut or changed is not
            # found, as it would not be beside the user's headers.
            looked = set().union(*(seen for unit, (_, (seen, _), _) in done.items() if unit[2] == 0))
            missed = set().union(*(lost for unit, (_, (_, lost), _) in done.items() if unit[2] == 0))
            changed, failed = make_paths(looked, missed, made)
            # One pair's folder of a name can be another's file: each alone then. Within
            # one pair the folder wins.
            if failed and len(pairs) > 1:
                return [judge_batch([pair], charset, work)[0] for pair in pairs]
            if not changed:
                break
            todo = [unit for unit in units if unit[2] == 1 or done[unit][1][1] or done[unit][1][0] & changed]
        runs = {name: [{}, {}] for name, _ in modes}
        for side in (0, 1):
            write_side(folder, pairs, side)
            for (name, command, unit_side, ks), (got, _, cut) in done.items():
                if unit_side != side:
                    continue
                # What a fatal error cut short, read again one text a run.
                if cut:
                    got = read_singly(list(command), list(ks), folder, False)[0]
                runs[name][side].update(got)
        results = []
        for k in numbers:
            verdicts = {}
            for name, _ in modes:
                before, after = runs[name][0][k], runs[name][1][k]
                if before.diagnostics:
                    verdicts[name] = {"counts": False, "why": before.diagnostics[:3]}
                    continue
                new = [d for d in after.diagnostics if d not in before.diagnostics]
                tokens = (before.tokens(), after.tokens())
                # A warning the output alone gets, with the same tokens, is no other
                # reading (gcc warns of a backslash-newline at the end of a file whose
                # last line a splice starts, once a comment after it is gone); it is
                # shown beside a difference.
                agrees = before.error == after.error and tokens[0] == tokens[1]
                verdict = {"counts": True, "agrees": agrees}
                if not agrees:
                    verdict.update(original=tokens[0].decode("latin-1"), slimmed=tokens[1].decode("latin-1"),
                                   errors=[before.error, after.error], new_diagnostics=new[:3])
                verdicts[name] = verdict
            results.append(verdicts)
        return results
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class Judge:
    """Judges many pairs at once in a pool of processes, keeping verdicts by hash."""

    def __init__(self, cache=None, jobs=None, work=None):
        self.cache = cache
        # Four at most unless told: the machines that run the suite are shared.
        self.jobs = jobs or min(os.cpu_count() or 2, 4)
        self.work = work
        self.version = version_key()
        if cache:
            os.makedirs(cache, exist_ok=True)
        if work:
            os.makedirs(work, exist_ok=True)

    def key(self, original, slimmed, charset):
        digest = hashlib.sha256(self.version.encode() + charset.encode() + b"\0")
        digest.update(len(original).to_bytes(8, "little") + original + slimmed)
        return digest.hexdigest()

    def judge(self, pairs):
        """[(original, slimmed, charset)] -> [{mode: verdict}], in the same order. A
        pair whose texts are the same bytes reads the same in every mode, and no
        compiler is asked."""
        results = [None] * len(pairs)
        todo = {}
        for i, (original, slimmed, charset) in enumerate(pairs):
            if original == slimmed:
                results[i] = {}
                continue
            key = self.key(original, slimmed, charset)
            kept = os.path.join(self.cache, key[:2], key + ".json") if self.cache else None
            if kept and os.path.isfile(kept):
                with open(kept) as f:
                    results[i] = json.load(f)
                continue
            todo.setdefault(key, (original, slimmed, charset, kept, []))[4].append(i)
        # Batches of one charset, those whose texts may name headers apart: the others
        # need no trace and read in one round.
        groups = {}
        for key, (original, slimmed, charset, _, _) in todo.items():
            names = any(opener in text for text in (original, slimmed) for opener in NAME_OPENERS)
            groups.setdefault((charset, names), []).append(key)
        batches = [(charset, keys[i:i + BATCH]) for (charset, _), keys in sorted(groups.items())
                   for i in range(0, len(keys), BATCH)]
        if batches:
            with concurrent.futures.ProcessPoolExecutor(max_workers=self.jobs) as pool:
                futures = {pool.submit(judge_batch, [todo[key][:2] for key in keys], charset, self.work): keys
                           for charset, keys in batches}
                for future in concurrent.futures.as_completed(futures):
                    for key, verdicts in zip(futures[future], future.result()):
                        kept, indices = todo[key][3], todo[key][4]
                        for i in indices:
                            results[i] = verdicts
                        if kept:
                            os.makedirs(os.path.dirname(kept), exist_ok=True)
                            with open(kept + ".part%d" % os.getpid(), "w") as f:
                                json.dump(verdicts, f)
                            os.replace(kept + ".part%d" % os.getpid(), kept)
        return results


ESCAPES = {"n": 10, "r": 13, "t": 9, "v": 11, "f": 12, "a": 7, "b": 8, "\\": 92, '"': 34, "'": 39, "?": 63}


def c_string(text):
    """The bytes of one or more C string literals side by side, as the tables write
    their rows; ValueError when text is none."""
    out, i = bytearray(), 0
    while i < len(text):
        if text[i].isspace():
            i += 1
            continue
        if text[i] != '"':
            raise ValueError("expected a C string literal at: " + text[i:])
        i += 1
        while i < len(text) and text[i] != '"':
            if text[i] != "\\":
                out += text[i].encode()
                i += 1
                continue
            e = text[i + 1]
            i += 2
            if e in ESCAPES:
                out.append(ESCAPES[e])
            elif e == "x":
                digits = re.match(r"[0-9a-fA-F]+", text[i:]).group(0)
                out.append(int(digits, 16) & 0xFF)
                i += len(digits)
            elif e in "01234567":
                digits = re.match(r"[0-7]{1,3}", text[i - 1:]).group(0)
                out.append(int(digits, 8) & 0xFF)
                i += len(digits) - 1
            else:
                raise ValueError("an escape C has not: \\" + e)
        i += 1
    return bytes(out)


def shown(data):
    """As a row writes it: ?\\? where a ?? would be a trigraph's start, and a hex
    escape ended by a new literal where a hex digit follows it."""
    named = {10: "\\n", 13: "\\r", 9: "\\t", 11: "\\v", 12: "\\f", 92: "\\\\", 34: '\\"'}
    text, hexed = "", False
    for b in data:
        piece = named.get(b, chr(b) if 32 <= b < 127 else "\\x%02X" % b)
        if hexed and piece in "0123456789abcdefABCDEF" and len(piece) == 1:
            text += '" "'
        text += piece
        hexed = piece.startswith("\\x")
    return '"' + text.replace("??", "?\\?") + '"'


def otherwise(verdicts):
    """The modes that count and read the slimmed text otherwise."""
    return sorted(name for name, verdict in verdicts.items() if verdict.get("counts") and not verdict["agrees"])
