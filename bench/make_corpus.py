#!/usr/bin/env python3
"""Builds the benchmark corpus from the C and C++ headers of installed Debian
packages (/usr/include, the Boost headers among them).

Writes into OUT:
  corpus-lf.bin, corpus-crlf.bin  the files one after another, as LF and as CR LF
  corpus.idx                      one line per file: LF size, CR LF size, source path
  tree/                           a pristine tree of nested folders for the tree run
  big.c                           one file of exactly 100 MiB (CR LF) for the memory
                                  and cancel runs
The selection is deterministic: every STRIDE-th source file in path order, so
the same machine image gives the same corpus. With --list instead of OUT it
prints the chosen paths, one a line, and writes nothing.
"""
import os
import sys

EXTENSIONS = {'.h', '.hpp', '.hh', '.hxx', '.ipp', '.tcc', '.inl', '.c', '.cc', '.cpp', '.cxx'}
TARGET_MB = 60
TREE_FANOUT = 10          # 10 x 10 x 10 leaf folders
TREE_FILES_PER_LEAF = 10  # 10,000 target files
BIG_SIZE = 100 << 20


def sources(root):
    found = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            if os.path.splitext(name)[1].lower() in EXTENSIONS and os.path.getsize(path) > 0:
                found.append(path)
    return sorted(found)


def to_crlf(data):
    # Lines that already end in CR LF keep it; every bare LF gains a CR.
    return data.replace(b'\r\n', b'\n').replace(b'\n', b'\r\n')


def chosen_paths():
    """(the chosen paths, how many there were to choose from, the stride)."""
    paths = sources('/usr/include')
    total = sum(os.path.getsize(p) for p in paths)
    stride = max(1, round(total / (TARGET_MB * 1e6)))
    return paths[::stride], len(paths), stride


def main():
    if sys.argv[1] == '--list':
        print('\n'.join(chosen_paths()[0]))
        return
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    chosen, candidates, stride = chosen_paths()

    crlf_files = []
    with open(os.path.join(out, 'corpus-lf.bin'), 'wb') as lf, \
         open(os.path.join(out, 'corpus-crlf.bin'), 'wb') as crlf, \
         open(os.path.join(out, 'corpus.idx'), 'w') as idx:
        for path in chosen:
            with open(path, 'rb') as f:
                data = f.read()
            wide = to_crlf(data)
            lf.write(data)
            crlf.write(wide)
            crlf_files.append((path, wide))
            idx.write(f'{len(data)} {len(wide)} {path}\n')

    tree = os.path.join(out, 'tree')
    if not os.path.isdir(tree):
        extensions = ['.c', '.h', '.cpp']
        k = 0
        for a in range(TREE_FANOUT):
            for b in range(TREE_FANOUT):
                for c in range(TREE_FANOUT):
                    leaf = os.path.join(tree, f'mod{a}', f'part{b}', f'unit{c}')
                    os.makedirs(leaf)
                    for i in range(TREE_FILES_PER_LEAF):
                        path, data = crlf_files[k % len(crlf_files)]
                        k += 1
                        name = f'{os.path.splitext(os.path.basename(path))[0]}_{i}{extensions[i % 3]}'
                        with open(os.path.join(leaf, name), 'wb') as f:
                            f.write(data)
                    # A file that is not a target, as real trees have.
                    with open(os.path.join(leaf, 'README.txt'), 'wb') as f:
                        f.write(b'notes // not a source file\r\n')

    with open(os.path.join(out, 'big.c'), 'wb') as big:
        written = 0
        while written < BIG_SIZE:
            for _, data in crlf_files:
                piece = data[:BIG_SIZE - written]
                big.write(piece)
                written += len(piece)
                if written == BIG_SIZE:
                    break

    print(f'corpus: {len(chosen)} of {candidates} files from /usr/include (every {stride}th), '
          f'{os.path.getsize(os.path.join(out, "corpus-lf.bin")) / 1e6:.1f} MB LF, '
          f'{os.path.getsize(os.path.join(out, "corpus-crlf.bin")) / 1e6:.1f} MB CR LF')


if __name__ == '__main__':
    main()
