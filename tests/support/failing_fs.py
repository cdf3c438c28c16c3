#!/usr/bin/python3
"""A file system that fails writes on cue, for the tests of a rewrite that fails.

    failing_fs.py BACKING MOUNTPOINT CONTROL STATUS

It shows the folder BACKING at MOUNTPOINT and passes every call through, until the
file CONTROL holds one line:

    NAME OFFSET HOW THEN

NAME is a file's path inside the mount ("/d/large.c"), OFFSET a byte offset above 0.
The first write to NAME that reaches past OFFSET writes its bytes before OFFSET, as a
drive that fails at a sector does, and then, as HOW says, reports that many (short)
or fails with EIO (eio), so that the caller cannot tell how far it got. Every write
to NAME from OFFSET on then fails with EIO. The first write below OFFSET after that
starts the writes that follow the failure, which THEN decides:

    accept     every one of them goes through;
    fail       every one of them fails with EIO;
    fail-once  the first fails with EIO, the rest go through.

A new CONTROL (its text changed) starts over. After each write to NAME the state is
written to STATUS, one line: "tripped T failed-after F accepted-after A".

Runs in the foreground until the mount is taken away (umount MOUNTPOINT). Debian's
python3-fusepy (over libfuse2); as root it mounts without fusermount.
"""
import errno
import os
import sys

from fusepy import FUSE, FuseOSError, Operations


class Cue:
    def __init__(self, control, status):
        self.control = control
        self.status = status
        self.text = None
        self.name = None
        self.offset = 0
        self.how = "short"
        self.then = "accept"
        self.reset()

    def reset(self):
        self.tripped = False
        self.after = False
        self.failed_after = 0
        self.accepted_after = 0

    def load(self):
        try:
            with open(self.control) as f:
                text = f.read()
        except OSError:
            text = ""
        if text == self.text:
            return
        self.text = text
        self.reset()
        words = text.split()
        self.name = None
        if (len(words) == 4 and int(words[1]) > 0 and words[2] in ("short", "eio")
                and words[3] in ("accept", "fail", "fail-once")):
            self.name, self.offset, self.how, self.then = words[0], int(words[1]), words[2], words[3]

    def report(self):
        with open(self.status, "w") as f:
            f.write("tripped %d failed-after %d accepted-after %d\n"
                    % (self.tripped, self.failed_after, self.accepted_after))

    # How many of the size bytes at offset to write, and whether to fail the call.
    def allow(self, path, offset, size):
        self.load()
        if path != self.name:
            return size, False
        if not self.tripped:
            if offset + size <= self.offset:
                return size, False
            self.tripped = True
            before = max(self.offset - offset, 0)
            return before, before == 0 or self.how == "eio"
        if not self.after and offset >= self.offset:
            return 0, True
        self.after = True
        if self.then == "fail" or (self.then == "fail-once" and self.failed_after == 0):
            self.failed_after += 1
            return 0, True
        self.accepted_after += 1
        return size, False


class FailingFs(Operations):
    use_ns = True

    def __init__(self, backing, cue):
        self.backing = backing
        self.cue = cue

    def _full(self, path):
        return os.path.join(self.backing, path.lstrip("/"))

    def getattr(self, path, fh=None):
        st = os.fstat(fh) if fh is not None else os.lstat(self._full(path))
        keys = ("st_mode", "st_nlink", "st_uid", "st_gid", "st_size")
        attrs = {k: getattr(st, k) for k in keys}
        for k in ("st_atime", "st_mtime", "st_ctime"):
            attrs[k] = getattr(st, k + "_ns")
        return attrs

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self._full(path))

    def access(self, path, mode):
        if not os.access(self._full(path), mode):
            raise FuseOSError(errno.EACCES)

    def statfs(self, path):
        sv = os.statvfs(self._full(path))
        keys = ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree", "f_files",
                "f_flag", "f_frsize", "f_namemax")
        return {k: getattr(sv, k) for k in keys}

    def mkdir(self, path, mode):
        os.mkdir(self._full(path), mode)

    def rmdir(self, path):
        os.rmdir(self._full(path))

    def unlink(self, path):
        os.unlink(self._full(path))

    def rename(self, old, new):
        os.rename(self._full(old), self._full(new))

    def chmod(self, path, mode):
        os.chmod(self._full(path), mode)

    def chown(self, path, uid, gid):
        os.chown(self._full(path), uid, gid)

    def utimens(self, path, times=None):
        if times is None:
            os.utime(self._full(path))
        else:
            os.utime(self._full(path), ns=times)

    def open(self, path, flags):
        return os.open(self._full(path), flags)

    def create(self, path, mode, fi=None):
        return os.open(self._full(path), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        # One call at a time (nothreads): the cue's state needs no lock.
        allowed, fails = self.cue.allow(path, offset, len(data))
        try:
            if allowed:
                os.pwrite(fh, data[:allowed], offset)
        finally:
            if path == self.cue.name:
                self.cue.report()
        if fails:
            raise FuseOSError(errno.EIO)
        return allowed

    def truncate(self, path, length, fh=None):
        if fh is not None:
            os.ftruncate(fh, length)
        else:
            os.truncate(self._full(path), length)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        os.fsync(fh)

    def release(self, path, fh):
        os.close(fh)


def main():
    backing, mountpoint, control, status = sys.argv[1:5]
    cue = Cue(control, status)
    # Attributes are asked for again each time, so that a test sees a write's times
    # at once; writes come in pieces of up to 128 KiB, as from a disk's own driver.
    # direct_io: without it the kernel's cache keeps the bytes of a write that this
    # file system failed, and a read would show them, as no drive does.
    FUSE(FailingFs(backing, cue), mountpoint, foreground=True, nothreads=True, big_writes=True,
         max_write=131072, direct_io=True, attr_timeout=0, entry_timeout=0, allow_other=True,
         default_permissions=True)


if __name__ == "__main__":
    main()
