"""Writes the Windows download: the given files and a SHA256SUMS of them, in the
order given, text files with CR LF line ends, each entry stamped with one fixed time and no owner or mode of the
machine that packs it, so that the same inputs always give the same bytes.

    make_zip.py ZIP UNIX_TIME NAME=PATH..."""
import hashlib
import sys
import time
import zipfile


def entry(name, stamp):
    info = zipfile.ZipInfo(name, date_time=time.gmtime(max(stamp, 315532800))[:6])
    info.compress_type = zipfile.ZIP_DEFLATED
    # As a Windows archiver writes it: made on FAT, the archive attribute only.
    info.create_system = 0
    info.external_attr = 0x20
    return info


def main():
    path, stamp, pairs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    files = []
    for pair in pairs:
        name, source = pair.split("=", 1)
        with open(source, "rb") as f:
            data = f.read()
        # Text for Windows users: Notepad of Windows 7 shows CR LF lines only.
        if name.endswith(".txt"):
            data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        files.append((name, data))
    sums = "".join("%s  %s\n" % (hashlib.sha256(data).hexdigest(), name) for name, data in files)
    files.append(("SHA256SUMS", sums.encode("ascii")))
    with zipfile.ZipFile(path, "w") as z:
        for name, data in files:
            z.writestr(entry(name, stamp), data, compresslevel=9)


if __name__ == "__main__":
    main()
