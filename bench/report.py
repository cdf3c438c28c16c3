#!/usr/bin/env python3
"""Prints bench/run's results as Markdown: the run (command, commit, machine, versions,
from run.txt), the goals against this run's figures, and one table of every figure.

    report.py RESULTS DATA
"""
import glob
import os
import platform
import re
import statistics
import subprocess
import sys


def values(path):
    found = {}
    with open(path) as f:
        for line in f:
            for key, value in re.findall(r'(\w+)=(\S+)', line):
                found[key] = value
    return found


def num(d, key):
    return float(d[key])


def run_notes(results):
    """run.txt as bench/run writes it: key=value lines whose values hold blanks."""
    found = {}
    try:
        with open(os.path.join(results, 'run.txt')) as f:
            for line in f:
                key, sep, value = line.rstrip('\n').partition('=')
                if sep:
                    found[key] = value
    except OSError:
        pass
    return found


def verdict(checks):
    """'met' when every figure meets its bound, else which ones do not."""
    missed = [name for name, ok in checks if not ok]
    if not missed:
        return 'met'
    if len(missed) == len(checks):
        return '**not met**'
    return '**not met** (' + ', '.join(missed) + ')'


def command(args):
    try:
        return subprocess.run(args, capture_output=True, text=True).stdout.strip().splitlines()[0]
    except (OSError, IndexError):
        return '?'


def main():
    results, data = sys.argv[1], sys.argv[2]
    rows = []
    goals = []

    def row(measure, lf, crlf, note=''):
        rows.append(f'| {measure} | {lf} | {crlf} | {note} |')

    def goal(what, measured, checks):
        goals.append(f'| {what} | {measured} | {verdict(checks)} |')

    t = {v: values(os.path.join(results, f'transform-{v}.txt')) for v in ('lf', 'crlf')}
    g = {v: values(os.path.join(results, f'gcc-{v}.txt')) for v in ('lf', 'crlf')}
    p = {v: values(os.path.join(results, f'peers-{v}.txt')) for v in ('lf', 'crlf')}
    mb = {v: int(t[v]['bytes']) / 1e6 for v in ('lf', 'crlf')}
    names = {'lf': 'LF', 'crlf': 'CR LF'}

    def both(f, fmt='{:,.1f}'):
        return [fmt.format(f(v)) for v in ('lf', 'crlf')]

    def each(f, fmt):
        return ', '.join(f'{names[v]} {fmt.format(f(v))}' for v in ('lf', 'crlf'))

    def strip_share(v):
        return 100 * num(t[v], 'strip_mbps') / num(t[v], 'memcpy_mbps')

    def fastest(v):
        return max(num(g[v], 'gcc_mbps'), num(p[v], 'decomment_mbps'), num(p[v], 'strip_comments_mbps'))

    def over_peer(v):
        return num(t[v], 'strip_mbps') / fastest(v)

    row('corpus', *[f"{t[v]['files']} files, {mb[v]:.1f} MB" for v in ('lf', 'crlf')])
    row('`StripComments` MB/s (median)', *both(lambda v: num(t[v], 'strip_mbps')),
        f"i686 under Wine, record + product window (CProgressDlg::Create), median of {t['lf']['runs']}")
    if 'core_mbps' in t['lf']:
        row('`StripCommentsCore` alone MB/s', *both(lambda v: num(t[v], 'core_mbps')),
            'the pure pass, same poll; the gap is the per-call code-page set-up')
    row('`memcpy` MB/s, same buffer, same process', *both(lambda v: num(t[v], 'memcpy_mbps')))
    if 'look_mbps' in t['lf']:
        row('`LookAtText` MB/s', *both(lambda v: num(t[v], 'look_mbps')),
            'the look SlimFile makes of each file (a NUL, and the rare shapes whose verdict the rows above '
            'are given); files the plain pass reads: ' + ' / '.join(t[v]['plain_files'] for v in ('lf', 'crlf')))
        row('`IsSourceText` MB/s', *both(lambda v: num(t[v], 'nul_look_mbps')),
            'the NUL look alone, all that SlimFile asked before the pass took a verdict')

        row('`StripComments` with every question MB/s', *both(lambda v: num(t[v], 'strip_full_mbps')),
            'the full pass on every file, as before the plain mode')

        def slim_path(v, look, strip):
            return 1 / (1 / num(t[v], look) + 1 / num(t[v], strip))
        row('the look and `StripComments` together MB/s',
            *both(lambda v: slim_path(v, 'look_mbps', 'strip_mbps')),
            'what SlimFile does with the bytes it read; the NUL look and the full pass, as before: ' +
            ' / '.join(f"{slim_path(v, 'nul_look_mbps', 'strip_full_mbps'):,.1f}" for v in ('lf', 'crlf')))
    c = {v: values(os.path.join(results, f'compare-{v}.txt')) for v in ('lf', 'crlf')
         if os.path.exists(os.path.join(results, f'compare-{v}.txt'))}
    if len(c) == 2:
        base = c['lf']['baseline']
        how = f"the same buffers in one program, the two passes in turn, median of {c['lf']['runs']} runs, the current one given the look's verdict"
        row(f'`StripCommentsCore` at {base} MB/s', *both(lambda v: num(c[v], 'baseline_mbps')), how)
        row('`StripCommentsCore` now MB/s, same program', *both(lambda v: num(c[v], 'current_mbps')),
            'best of the runs: ' + ' / '.join(f"{num(c[v], 'current_best_mbps'):,.1f} against "
                                              f"{num(c[v], 'baseline_best_mbps'):,.1f}" for v in ('lf', 'crlf')))
        row(f'now / {base}', *both(lambda v: num(c[v], 'ratio_median_pct'), '{:.1f} %'),
            "median of the runs' own ratios")
    ins_path = os.path.join(results, 'instructions.txt')
    if os.path.exists(ins_path):
        n = values(ins_path)

        def per_byte(prefix):
            return both(lambda v: float(n[f'{prefix}_{v}_per_byte']), '{:.3f}')

        def totals(prefix):
            return ' / '.join(f"{int(n[f'{prefix}_{v}_instructions']) / 1e6:,.1f}" for v in ('lf', 'crlf'))
        changed = n.get('now_engine_changed', 'none')
        now = n['now_commit'] + ('' if changed == 'none' else f' with engine/ changed ({changed})')
        row('`StripCommentsCore` instructions a byte', *per_byte('now'),
            f'{now}; callgrind, collection on the pass alone, native x86-64 build (clang++ -O2 -msse2), '
            f'each file by its own call (bench/instructions), given the verdict of the look SlimFile '
            f'makes where the pass takes one; {totals("now")} million in all')
        if 'now_lf_look_instructions' in n:
            row('`LookAtText` instructions a byte', *both(lambda v: float(n[f'now_{v}_look_per_byte']), '{:.3f}'),
                'the look SlimFile makes of every file (a NUL, the rare shapes), counted apart; files the plain '
                'pass reads: ' + ' / '.join(n[f'now_{v}_plain'] for v in ('lf', 'crlf')))
        if 'baseline_commit' in n:
            base = n['baseline_commit']
            row(f'`StripCommentsCore` at {base} instructions a byte', *per_byte('baseline'),
                f'the same, that commit\'s pass from its own files; {totals("baseline")} million in all')
            row(f'instructions now / {base}',
                *both(lambda v: 100 * int(n[f'now_{v}_instructions']) / int(n[f'baseline_{v}_instructions']),
                      '{:.1f} %'))
    if 'utf16_mbps' in t['lf']:
        row('`StripCommentsCore` on UTF-16 MB/s', *both(lambda v: num(t[v], 'utf16_mbps')),
            'the same files as UTF-16 LE after a mark, MB of UTF-16 bytes')
    row('`StripComments` / `memcpy`', *both(strip_share, '{:.1f} %'))
    row('`gcc -fpreprocessed -dD -E -P` MB/s', *both(lambda v: num(g[v], 'gcc_mbps')), 'native, whole corpus as one file')

    def threw(name):
        # A file a peer throws on is timed up to the throw: its figure is then too high.
        counts = [p[v].get(f'{name}_failures', '0') for v in ('lf', 'crlf')]
        return '' if counts == ['0', '0'] else f"; files it threw on: {' / '.join(counts)}"
    row('`decomment` (npm) MB/s', *both(lambda v: num(p[v], 'decomment_mbps')),
        'node, `decomment.text`, per file' + threw('decomment'))
    row('`strip-comments` (npm) MB/s', *both(lambda v: num(p[v], 'strip_comments_mbps')),
        "node, language 'c', per file" + threw('strip_comments'))
    row('`StripComments` / fastest peer', *both(over_peer, '{:.0f} ×'))

    goal('transform at least 40 % of `memcpy`', each(strip_share, '{:.1f} %'),
         [(names[v], strip_share(v) >= 40) for v in ('lf', 'crlf')])
    goal('transform at least 100 × the fastest peer', each(over_peer, '{:.0f} ×'),
         [(names[v], over_peer(v) >= 100) for v in ('lf', 'crlf')])

    trees = [values(f) for f in sorted(glob.glob(os.path.join(results, 'tree-*.txt')))]
    if trees:
        slim = statistics.median(num(x, 'slim_fps') for x in trees)
        bare = statistics.median(num(x, 'bare_fps') for x in trees)
        ratio = statistics.median(num(x, 'slim_fps') / num(x, 'bare_fps') for x in trees)
        peak = max(num(x, 'peak_ws_mib') for x in trees)
        start = max(num(x, 'ws_start_mib') for x in trees)
        # What the tree adds: each round's peak less that round's working set before any file.
        added = max(num(x, 'peak_ws_mib') - num(x, 'ws_start_mib') for x in trees)
        files = trees[0]['count_targets']
        note = f'{files} target files in 1,111 folders, median of {len(trees)} rounds, product window (CProgressDlg::Create)'
        row('tree: `SlimFolder` files/s', '', f'{slim:,.0f}', note)
        row('tree: bare open-read-rewrite loop files/s', '', f'{bare:,.0f}', 'same files, same process')
        ratios = sorted(100 * num(x, 'slim_fps') / num(x, 'bare_fps') for x in trees)
        row('tree: `SlimFolder` / bare loop', '', f'{100 * ratio:.1f} %',
            'median of the rounds\' own ratios; rounds ' + ', '.join(f'{r:.1f}' for r in ratios) + ' %')
        row('tree: `CountTargets` s', '', f"{statistics.median(num(x, 'count_s') for x in trees):.2f}",
            'the counting pass before it, not in the files/s')
        largest = max(int(line.split()[1]) for line in open(os.path.join(data, 'corpus.idx')))
        tree_bound = 2 * largest / 2**20 + 16
        row('peak working set after the tree', '', f'{peak:.1f} MiB',
            f'{start:.1f} MiB with the windows up before any file; largest file {largest / 2**20:.2f} MiB')
        row('what the tree adds to the working set', '', f'{added:.1f} MiB',
            'the peak after the tree less the working set before any file, the largest of the rounds')
        goal('tree at least 70 % of the bare loop', f'{100 * ratio:.1f} % (rounds {ratios[0]:.1f} to {ratios[-1]:.1f} %)',
             [('tree', ratio >= 0.70)])

    if 'utf16_mbps' in t['lf']:
        goal('the UTF-16 path at least 300 MB/s', each(lambda v: num(t[v], 'utf16_mbps'), '{:,.0f} MB/s'),
             [(names[v], num(t[v], 'utf16_mbps') >= 300) for v in ('lf', 'crlf')])

    if trees:
        goal('what the tree adds to the working set below twice the largest file plus 16 MiB',
             f'{added:.1f} MiB against {tree_bound:.1f} MiB (peak {peak:.1f} MiB, {start:.1f} MiB before any file)',
             [('tree', added < tree_bound)])

    big = os.path.join(results, 'bigfile.txt')
    if os.path.exists(big):
        b = values(big)
        big_mib = os.path.getsize(os.path.join(data, 'big.c')) / 2**20
        big_bound = 2 * big_mib + 16
        big_added = num(b, 'peak_ws_mib') - num(b, 'ws_start_mib')
        row(f'{big_mib:.0f} MiB file: `SlimFile` s', '', b['big_slim_s'],
            f"read {b.get('big_read_s', '?')} s and strip {b.get('big_strip_s', '?')} s timed again after it, "
            f"on pages it had touched; the rest {b.get('big_rewrite_s', '?')} s, the first touches among it")
        if 'big_bare_s' in b:
            row(f'{big_mib:.0f} MiB file: bare read and rewrite s', '', b['big_bare_s'],
                'the same file opened, read, written back unchanged in one write and cut, in a process of '
                'its own, so on untouched pages of the input buffer as `SlimFile`\'s')
        row(f'peak working set after the {big_mib:.0f} MiB file', '', f"{num(b, 'peak_ws_mib'):.1f} MiB",
            f"{num(b, 'ws_start_mib'):.1f} MiB with the windows up before the file")
        row(f'what the {big_mib:.0f} MiB file adds to the working set', '', f'{big_added:.1f} MiB',
            'the peak after it less the working set before it')
        row(f'cancel during the {big_mib:.0f} MiB file: ms to -1', '',
            f"median {b['cancel_median_ms']}, max {b['cancel_max_ms']}",
            f"posted over the read and strip: {b['cancel_seen']} seen, {b['cancel_after_rewrite']} arrived once the rewrite had begun")
        goal(f'what the {big_mib:.0f} MiB file adds to the working set below twice its size plus 16 MiB',
             f"{big_added:.1f} MiB against {big_bound:.0f} MiB (peak {num(b, 'peak_ws_mib'):.1f} MiB, "
             f"{num(b, 'ws_start_mib'):.1f} MiB before it)", [('file', big_added < big_bound)])
        goal(f'a cancel during the {big_mib:.0f} MiB file seen within 100 ms',
             f"median {b['cancel_median_ms']} ms, worst {b['cancel_max_ms']} ms ({b['cancel_seen']} of "
             f"{int(b['cancel_seen']) + int(b['cancel_after_rewrite'])} seen before the rewrite)",
             [('cancel', num(b, 'cancel_max_ms') <= 100)] if int(b['cancel_seen']) else [('none seen', False)])

    r = run_notes(results)
    if r:
        dirty = '' if r.get('dirty', 'no') == 'no' else f" (tree dirty: {r['dirty'][len('yes: '):]})"
        print(f"Run of {r.get('started', '?')} to {r.get('ended', '?')}: `{r.get('command', '?')}` "
              f"({r.get('knobs', '')}) at commit {r.get('commit', '?')[:7]}{dirty}, {r.get('commit_subject', '')}")
        print()
        print(f"Machine: {r.get('cpu', '?')}, {r.get('cores', '?')} cores, {r.get('memory', '?')}; "
              f"{r.get('kernel', '?')}; {r.get('os', '?')}; load average (1, 5, 15 min) "
              f"{r.get('load_at_start', '?')} at the start, {r.get('load_before', '?')} before the figures, "
              f"{r.get('load_after', '?')} after them")
        print()
        print(f"Versions: {r.get('wine', '?')}; MinGW-w64 {r.get('mingw', '?')}; {r.get('gcc', '?')}; "
              f"{r.get('clang', '?')}; {r.get('valgrind', '?')}; "
              f"cmake {r.get('cmake', '?')}; {r.get('python', '?')}; node {r.get('node', '?')}, npm {r.get('npm', '?')}; "
              f"decomment {r.get('decomment', '?')}, strip-comments {r.get('strip_comments', '?')}")
    else:
        cpu = command(['sh', '-c', 'lscpu | sed -n "s/^Model name: *//p"'])
        print(f'Machine: {cpu}, {os.cpu_count()} cores, '
              f'{os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30:.0f} GiB; {platform.platform()}; '
              f'{command(["wine", "--version"])}; {command(["gcc", "--version"])}; node {command(["node", "--version"])}; '
              f'load average at the end {os.getloadavg()[0]:.1f}')
    print()
    print('| goal | this run | |')
    print('|---|---|---|')
    print('\n'.join(goals))
    print()
    print('| measure | LF | CR LF | how |')
    print('|---|---|---|---|')
    print('\n'.join(rows))

    if trees and 'us_isfolder' in trees[0]:
        x = trees[0]
        print()
        print('Where one file of the tree goes (round 1, microseconds per file):')
        print()
        print('| step | us |')
        print('|---|---|')
        for key, what in [('us_bare_loop', 'bare loop: open, read, rewrite, close'),
                          ('us_isfolder', '`IsFolder` on each file (the walks take the listing\'s word)'),
                          ('us_slimfile_no_record', '`SlimFile` without a record (a queue look per file)'),
                          ('us_slimfile_window', '`SlimFile` with the record and its window'),
                          ('us_setcaption', '`SetCaption` with the window'),
                          ('us_stepit', '`StepIt` with the window'),
                          ('us_pbm_stepit', '`PBM_STEPIT` alone'),
                          ('us_setpercent', '`SetPercent` alone'),
                          ('us_peekmessage', '`PeekMessageA` on an empty queue')]:
            if key in x:
                print(f'| {what} | {x[key]} |')


if __name__ == '__main__':
    main()
