"""Judges over the modes the texts that a fuzz run changes (fuzz/judge-modes.sh):
the fuzz target writes each source text whose output differs from it to
DIR/texts/bytes or DIR/texts/cp932, by how the pass read it, and this slims each with
the work tree's pass (built as script/judge-row builds it) and asks tests/judge/
modes.py whether every mode that counts reads the output as the input.

    judge_fuzz.py DIR [--while PID] [--until SECONDS] [--jobs N]

While the process PID runs (the fuzz run), it judges the texts that have come, a
sample of them where they come faster than the compilers read; after it, what is
left, until SECONDS from the start. Each text read otherwise goes to DIR/finds/ and
a line of DIR/finds.txt; at the end the finds are told apart by the modes that read
them otherwise, and one of each kind is shrunk (a piece at a time removed while the
same modes still read it otherwise) and shown.
"""
import argparse
import importlib.machinery
import importlib.util
import os
import random
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True
import modes  # noqa: E402

CHUNK = 96


def judge_row():
    path = os.path.join(ROOT, "script", "judge-row")
    loader = importlib.machinery.SourceFileLoader("judge_row", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("judge_row", loader))
    loader.exec_module(module)
    return module


def alive(pid):
    try:
        os.kill(pid, 0)
    except OSError:
        return False
    # A child that has ended but is not yet waited for is no longer running.
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(") ")[-1][:1] != "Z"
    except OSError:
        return False


def shrink(judge, strip, slim, text, charset, wanted, budget=150):
    """A shorter text that the pass still changes and that the same modes still read
    otherwise: pieces of halving size removed while that holds."""
    def holds(candidate):
        out = slim(strip, candidate, charset == "cp932")
        if not out or out == candidate:
            return False
        verdicts = judge.judge([(candidate, out, charset)])[0]
        return set(modes.otherwise(verdicts)) >= wanted

    size = max(1, len(text) // 2)
    while size >= 1 and budget > 0:
        at, changed = 0, False
        while at < len(text) and budget > 0:
            candidate = text[:at] + text[at + size:]
            budget -= 1
            if candidate and holds(candidate):
                text, changed = candidate, True
            else:
                at += size
        if not changed:
            size //= 2
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dir")
    parser.add_argument("--while", dest="pid", type=int, help="judge while this process runs")
    parser.add_argument("--until", type=float, default=None, help="stop judging SECONDS from the start")
    parser.add_argument("--jobs", type=int, default=3)
    args = parser.parse_args()
    started = time.time()
    texts = os.path.join(args.dir, "texts")
    finds = os.path.join(args.dir, "finds")
    os.makedirs(finds, exist_ok=True)
    row = judge_row()
    strip = row.build(ROOT, "unplanted")
    judge = modes.Judge(cache=os.path.join(args.dir, "cache"), jobs=args.jobs, work=os.path.join(args.dir, "tmp"))
    done, found, kinds = set(), 0, {}
    log = open(os.path.join(args.dir, "finds.txt"), "a")
    while True:
        running = args.pid is not None and alive(args.pid)
        waiting = []
        for charset in ("bytes", "cp932"):
            folder = os.path.join(texts, charset)
            if os.path.isdir(folder):
                waiting += [(charset, name) for name in os.listdir(folder)
                            if not name.endswith(".part") and (charset, name) not in done]
        if args.until is not None and time.time() - started > args.until:
            break
        if not waiting:
            if not running:
                break
            time.sleep(2)
            continue
        random.shuffle(waiting)
        pairs = []
        for charset, name in waiting[:CHUNK]:
            done.add((charset, name))
            with open(os.path.join(texts, charset, name), "rb") as f:
                text = f.read()
            out = row.slim(strip, text, charset == "cp932")
            if out and out != text:
                pairs.append((text, out, charset, name))
        for (text, out, charset, name), verdicts in zip(pairs, judge.judge([p[:3] for p in pairs])):
            names = modes.otherwise(verdicts)
            if not names:
                continue
            found += 1
            with open(os.path.join(finds, charset + "-" + name), "wb") as f:
                f.write(text)
            log.write("%s %s | %s\n" % (charset, modes.shown(text), ", ".join(names)))
            log.flush()
            kinds.setdefault((charset, tuple(names)), []).append(text)
    saved = sum(len(os.listdir(os.path.join(texts, c))) for c in ("bytes", "cp932")
                if os.path.isdir(os.path.join(texts, c)))
    print("judge_fuzz: %d texts saved by the fuzz run, %d judged over the modes, %d read otherwise, of %d kinds "
          "(by the modes that read them otherwise), %.0f s" % (saved, len(done), found, len(kinds),
                                                               time.time() - started))
    for (charset, names), examples in sorted(kinds.items(), key=lambda k: -len(k[1])):
        smallest = min(examples, key=len)
        small = shrink(judge, strip, row.slim, smallest, charset, set(names))
        out = row.slim(strip, small, charset == "cp932")
        print("%d read otherwise by %s (%s)\n  shrunk: %s\n  slimmed: %s" % (
            len(examples), ", ".join(names), charset, modes.shown(small), modes.shown(out)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
