#!/usr/bin/env python3
"""Prints bench/run's results as one Markdown table, with the machine it ran on."""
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


def command(args):
    try:
        return subprocess.run(args, capture_output=True, text=True).stdout.strip().splitlines()[0]
    except (OSError, IndexError):
        return '?'


def main():
    results, data = sys.argv[1], sys.argv[2]
    rows = []

    def row(measure, lf, crlf, note=''):
        rows.append(f'| {measure} | {lf} | {crlf} | {note} |')

    t = {v: values(os.path.join(results, f'transform-{v}.txt')) for v in ('lf', 'crlf')}
    g = {v: values(os.path.join(results, f'gcc-{v}.txt')) for v in ('lf', 'crlf')}
    p = {v: values(os.path.join(results, f'peers-{v}.txt')) for v in ('lf', 'crlf')}
    mb = {v: int(t[v]['bytes']) / 1e6 for v in ('lf', 'crlf')}

    def both(f, fmt='{:,.1f}'):
        return [fmt.format(f(v)) for v in ('lf', 'crlf')]

    row('corpus', *[f"{t[v]['files']} files, {mb[v]:.1f} MB" for v in ('lf', 'crlf')])
    row('`StripComments` MB/s (median)', *both(lambda v: num(t[v], 'strip_mbps')),
        f"i686 under Wine, record + product window (CProgressDlg::Create), median of {t['lf']['runs']}")
    if 'core_mbps' in t['lf']:
        row('`StripCommentsCore` alone MB/s', *both(lambda v: num(t[v], 'core_mbps')),
            'the pure pass, same poll; the gap is the per-call code-page set-up')
    row('`memcpy` MB/s, same buffer, same process', *both(lambda v: num(t[v], 'memcpy_mbps')))
    c = {v: values(os.path.join(results, f'compare-{v}.txt')) for v in ('lf', 'crlf')
         if os.path.exists(os.path.join(results, f'compare-{v}.txt'))}
    if len(c) == 2:
        base = c['lf']['baseline']
        how = f"the same buffers in one program, the two passes in turn, median of {c['lf']['runs']} runs"
        row(f'`StripCommentsCore` at {base} MB/s', *both(lambda v: num(c[v], 'baseline_mbps')), how)
        row('`StripCommentsCore` now MB/s, same program', *both(lambda v: num(c[v], 'current_mbps')),
            'best of the runs: ' + ' / '.join(f"{num(c[v], 'current_best_mbps'):,.1f} against "
                                              f"{num(c[v], 'baseline_best_mbps'):,.1f}" for v in ('lf', 'crlf')))
        row(f'now / {base}', *both(lambda v: num(c[v], 'ratio_median_pct'), '{:.1f} %'),
            "median of the runs' own ratios")
    if 'utf16_mbps' in t['lf']:
        row('`StripCommentsCore` on UTF-16 MB/s', *both(lambda v: num(t[v], 'utf16_mbps')),
            'the same files as UTF-16 LE after a mark, MB of UTF-16 bytes')
    row('`StripComments` / `memcpy`', *both(lambda v: 100 * num(t[v], 'strip_mbps') / num(t[v], 'memcpy_mbps'), '{:.1f} %'))
    row('`gcc -fpreprocessed -dD -E -P` MB/s', *both(lambda v: num(g[v], 'gcc_mbps')), 'native, whole corpus as one file')
    row('`decomment` (npm) MB/s', *both(lambda v: num(p[v], 'decomment_mbps')), 'node, `decomment.text`, per file')
    row('`strip-comments` (npm) MB/s', *both(lambda v: num(p[v], 'strip_comments_mbps')), "node, language 'c', per file")

    def fastest(v):
        return max(num(g[v], 'gcc_mbps'), num(p[v], 'decomment_mbps'), num(p[v], 'strip_comments_mbps'))
    row('`StripComments` / fastest peer', *both(lambda v: num(t[v], 'strip_mbps') / fastest(v), '{:.0f} x'))

    trees = [values(f) for f in sorted(glob.glob(os.path.join(results, 'tree-*.txt')))]
    if trees:
        slim = statistics.median(num(x, 'slim_fps') for x in trees)
        bare = statistics.median(num(x, 'bare_fps') for x in trees)
        ratio = statistics.median(num(x, 'slim_fps') / num(x, 'bare_fps') for x in trees)
        peak = max(num(x, 'peak_ws_mib') for x in trees)
        start = max(num(x, 'peak_ws_start_mib') for x in trees)
        files = trees[0]['count_targets']
        note = f'{files} target files in 1,111 folders, CR LF, median of {len(trees)} rounds, product window (CProgressDlg::Create)'
        row('tree: `SlimFolder` files/s', f'{slim:,.0f}', '', note)
        row('tree: bare open-read-rewrite loop files/s', f'{bare:,.0f}', '', 'same files, same process')
        ratios = sorted(100 * num(x, 'slim_fps') / num(x, 'bare_fps') for x in trees)
        row('tree: `SlimFolder` / bare loop', f'{100 * ratio:.1f} %', '',
            'median of the rounds\' own ratios; rounds ' + ', '.join(f'{r:.1f}' for r in ratios) + ' %')
        row('tree: `CountTargets` s', f"{statistics.median(num(x, 'count_s') for x in trees):.2f}", '',
            'the counting pass before it, not in the files/s')
        largest = max(int(line.split()[1]) for line in open(os.path.join(data, 'corpus.idx')))
        row('peak working set after the tree', f'{peak:.1f} MiB', '',
            f'{start:.1f} MiB with the windows up before any file; goal below {2 * largest / 2**20 + 16:.1f} MiB (largest file {largest / 2**20:.2f} MiB)')

    big = os.path.join(results, 'bigfile.txt')
    if os.path.exists(big):
        b = values(big)
        row('100 MiB file: `SlimFile` s', b['big_slim_s'], '',
            f"CR LF: read {b.get('big_read_s', '?')} s, strip {b.get('big_strip_s', '?')} s, "
            f"rewrite and the rest {b.get('big_rewrite_s', '?')} s")
        row('peak working set after the 100 MiB file', f"{num(b, 'peak_ws_mib'):.1f} MiB", '',
            f"{num(b, 'peak_ws_start_mib'):.1f} MiB with the windows up before the file; goal below 216 MiB")
        row('cancel during the 100 MiB file: ms to -1', f"median {b['cancel_median_ms']}, max {b['cancel_max_ms']}", '',
            f"posted over the read and strip: {b['cancel_seen']} seen, {b['cancel_after_rewrite']} arrived once the rewrite had begun")

    cpu = command(['sh', '-c', 'lscpu | sed -n "s/^Model name: *//p"'])
    print(f'Machine: {cpu}, {os.cpu_count()} cores, '
          f'{os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30:.0f} GiB; {platform.platform()}; '
          f'{command(["wine", "--version"])}; {command(["gcc", "--version"])}; node {command(["node", "--version"])}; '
          f'load average at the end {os.getloadavg()[0]:.1f}')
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
