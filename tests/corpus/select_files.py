"""Picks the corpus: real C and C++ that nobody here wrote, from the Debian packages
that script/bootstrap installs (directly or as their dependencies). The choice is
fixed by sorted order, so every machine with the same packages checks the same files."""
import os
import subprocess
import sys

SOURCE_EXTENSIONS = (".h", ".hpp", ".hh", ".ipp", ".tcc", ".c", ".cc", ".cpp")
# (package, take every n-th of its files)
PACKAGES = [
    ("googletest", 1),
    ("libc6-dev", 1),
    ("linux-libc-dev", 1),
    ("libstdc++-12-dev", 1),
    ("libboost1.74-dev", 6),
    # The Windows API headers that Vellisk's own users build against.
    ("mingw-w64-common", 2),
    # clang's own intrinsics headers.
    ("libclang-common-14-dev", 1),
]


def is_source(path):
    if path.endswith(SOURCE_EXTENSIONS):
        return True
    # The C++ library's own headers have no extension.
    return "/include/c++/" in path and "." not in os.path.basename(path)


def files_of(package):
    try:
        listed = subprocess.run(["dpkg-query", "-L", package], check=True, capture_output=True,
                                text=True).stdout.split("\n")
    except subprocess.CalledProcessError:
        sys.exit("corpus: package %s is missing; run script/bootstrap" % package)
    return sorted(p for p in listed
                  if is_source(p) and os.path.isfile(p) and not os.path.islink(p))


def main():
    for package, step in PACKAGES:
        for path in files_of(package)[::step]:
            print(path)


if __name__ == "__main__":
    main()
