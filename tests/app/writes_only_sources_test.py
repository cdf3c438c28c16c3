"""Vellisk writes nothing but the sources it slims. The real Vellisk.exe runs as
its own process in a Wine prefix of this test's own, on a display of its own; a
batch is dropped on it from outside the way a Linux file manager drops (XDND,
which Wine hands to the program as WM_DROPFILES), and a driver process answers its
boxes and closes it. The prefix's registry and every file of the prefix, of the
prefix's home folder and of the test's folder (the program's own folder, the
current folder, the dropped tree and a tree beside it) are compared before and
after; the only change allowed is the slimmed text of the dropped targets.

Usage: writes_only_sources_test.py WORK SOURCE_DIR VELLISK_EXE DRIVER_EXE
"""
import os
import queue
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import snapshot  # noqa: E402

SOURCE = b"int a; // one\r\n/* two */int b;\r\n"
SLIMMED = b"int a; \r\nint b;\r\n"
FILE_TIME_NS = 1577836800 * 10**9  # 2020-01-01

# What Wine itself writes at every start of its server, whatever program runs;
# seen after a run of a program that only shows a window. Each is excluded for
# the kind of change Wine makes there and nothing else.
DEVICE_TREES = (
    "System\\\\CurrentControlSet\\\\Enum\\\\",
    "System\\\\CurrentControlSet\\\\Control\\\\Class\\\\",
    "System\\\\CurrentControlSet\\\\Control\\\\DeviceClasses\\\\",
)


def wines_own(where, what, detail, prefix):
    if what == "file" and detail.startswith("folder"):
        # Wine's mount manager makes the drive and port links anew at each start;
        # the links themselves are compared.
        if where == os.path.join(prefix, "dosdevices"):
            return True
        # wineserver saves each hive to a new file that it renames over the old
        # one; the hives are compared key by key.
        if where == os.path.join(prefix, "."):
            return True
    hive, _, key = where.partition(" [")
    key = key[:-1]
    if what == "key written, values the same":
        # Plug and play registers the display adapter, the monitor and the input
        # devices anew, with the values they had.
        if hive == "system.reg" and key.startswith(DEVICE_TREES):
            return True
        # NetworkCards, a volatile subkey, is made anew in each server.
        if hive == "system.reg" and key == "Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion":
            return True
        # So is the font cache, Fonts\Cache.
        if hive == "user.reg" and key == "Software\\\\Wine\\\\Fonts":
            return True
    # The display driver dates the adapter's entry with the server's start.
    if (
        hive == "system.reg"
        and key == "System\\\\CurrentControlSet\\\\Control\\\\Class\\\\{4D36E968-E325-11CE-BFC1-08002BE10318}\\\\0000"
        and what.startswith("value ")
        and detail.startswith('"DriverDateData"=hex:')
    ):
        return True
    return False


class Wine:
    """Wine on this test's own prefix and display. Each run is a whole server's
    life: the registry reaches its files when the server ends."""

    def __init__(self, root, source_dir):
        self.root = root
        self.prefix = os.path.join(root, "prefix")
        self.home = os.path.join(root, "home")
        self.xvfb_pid = os.path.join(root, "xvfb.pid")
        self.source_dir = source_dir
        self.xvfb = None
        self.env = dict(os.environ)
        for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "WINESERVER", "WINELOADER"):
            self.env.pop(name, None)
        # The prefix's Desktop and Documents lead to its home: that too is watched.
        self.env.update(
            WINEPREFIX=self.prefix,
            HOME=self.home,
            WINEDEBUG="-all",
            WINEDLLOVERRIDES="mscoree=;mshtml=",
            TZ="UTC",
        )

    def up(self):
        self.end_left_over()
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write,),
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        os.close(write)
        with open(self.xvfb_pid, "w") as f:
            f.write("%d\n" % self.xvfb.pid)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        os.makedirs(self.home, exist_ok=True)
        subprocess.run(
            [os.path.join(self.source_dir, "cmake", "make-wineprefix.sh"), self.prefix], env=self.env, check=True
        )

    def down(self):
        self.server("-k", check=False)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
            os.remove(self.xvfb_pid)

    def end_left_over(self):
        """A run stopped midway (a timeout) leaves its server, which would hold the
        old registry, and its display; cmake/wine-stop.sh ends them too."""
        if os.path.isdir(self.prefix):
            self.server("-k", check=False)
        try:
            with open(self.xvfb_pid) as f:
                pid = int(f.read())
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                if f.read().startswith(b"Xvfb"):
                    os.kill(pid, 15)
        except (OSError, ValueError):
            pass

    def server(self, flag, check=True):
        subprocess.run(["wineserver", flag], env=self.env, check=check, timeout=120)

    def start(self, args, cwd):
        return subprocess.Popen(
            ["wine"] + args,
            env=self.env,
            cwd=cwd,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
        )


def lines_of(process):
    """The driver's lines as they come. Wine's services inherit its output and keep
    it open after it ends, so the end of the driver is its "exit" line."""
    q = queue.Queue()

    def pump():
        for line in process.stdout:
            q.put(line.decode(errors="replace").rstrip("\r\n"))

    threading.Thread(target=pump, daemon=True).start()
    deadline = time.time() + 120
    while time.time() < deadline:
        try:
            line = q.get(timeout=1)
        except queue.Empty:
            continue
        yield line
        if line.startswith("exit") or line.startswith("error"):
            return
    yield "error no answer from the driver"


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def make_folder(work, exe):
    """The program's own folder, a dropped tree and a tree beside it that is not
    dropped, each with targets in subfolders and text that is not a target."""
    shutil.rmtree(work, ignore_errors=True)
    files = {
        "drop/tree/a.c": SOURCE,
        "drop/tree/notes.txt": SOURCE,
        "drop/tree/sub/b.h": SOURCE,
        "drop/tree/sub/deep/c.cpp": SOURCE,
        "drop/top.cxx": SOURCE,
        "drop/top.cpp": SOURCE,
        "beside/d.c": SOURCE,
        "beside/sub/e.h": SOURCE,
    }
    for name, data in files.items():
        os.makedirs(os.path.dirname(os.path.join(work, name)), exist_ok=True)
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
        # A time long past, in whole seconds, which FILETIME holds exactly: a file
        # written anew, or given back a time it lost, would show it.
        os.utime(os.path.join(work, name), ns=(FILE_TIME_NS, FILE_TIME_NS))
    os.makedirs(os.path.join(work, "bin"))
    shutil.copy2(exe, os.path.join(work, "bin", "Vellisk.exe"))
    # Not targets: notes.txt, top.cxx (its extension only begins with ".c").
    targets = ["drop/tree/a.c", "drop/tree/sub/b.h", "drop/tree/sub/deep/c.cpp", "drop/top.cpp"]
    dropped = ["drop/tree", "drop/top.cxx", "drop/top.cpp"]
    return targets, dropped


def main():
    root, source_dir, exe, driver = (os.path.abspath(a) for a in sys.argv[1:5])
    work = os.path.join(root, "work")
    xdnd = os.path.join(root, "xdnd_drop")
    os.makedirs(root, exist_ok=True)
    subprocess.run(
        ["cc", "-O2", "-o", xdnd, os.path.join(source_dir, "tests", "app", "xdnd_drop.c"), "-lX11"], check=True
    )
    targets, dropped = make_folder(work, exe)
    wine = Wine(root, source_dir)
    failures = []
    try:
        wine.up()
        watched = [wine.home, work]

        # Settle: what any program with a window makes Wine write, once.
        settle = wine.start([driver, "window"], cwd=work)
        said = list(lines_of(settle))
        settle.wait(timeout=60)
        wine.server("-w")
        if said != ["exit 0"]:
            failures.append("the settling run said %s" % said)
        before = snapshot.take(wine.prefix, watched)

        run = wine.start([driver, "batch", windows_path(os.path.join(work, "bin", "Vellisk.exe"))], cwd=work)
        said = []
        for line in lines_of(run):
            said.append(line)
            if line.startswith("main "):
                _, x, y = line.split()
                paths = [os.path.join(work, d) for d in dropped]
                drop = subprocess.run([xdnd, x, y] + paths, env=wine.env, timeout=60)
                if drop.returncode:
                    failures.append("the drop failed")
        run.wait(timeout=60)
        wine.server("-w")
        after = snapshot.take(wine.prefix, watched)
    finally:
        wine.down()

    expected = [
        "main",
        "box Vellisk: Are you sure to slim your files?",
        "box Vellisk: finished!",
        "exit 2",
    ]
    if [s.split(" ")[0] if s.startswith("main ") else s for s in said] != expected:
        failures.append("the batch went %s" % said)
    for target in targets:
        with open(os.path.join(work, target), "rb") as f:
            if f.read() != SLIMMED:
                failures.append("%s was not slimmed" % target)

    # The slimmed targets change their bytes and nothing else: the option that
    # keeps timestamps starts checked.
    slimmed = {
        os.path.join(work, t): "%s -> %s"
        % (snapshot.describe_file(SOURCE, FILE_TIME_NS), snapshot.describe_file(SLIMMED, FILE_TIME_NS))
        for t in targets
    }
    listed = []
    for where, what, detail in snapshot.differences(before, after):
        if wines_own(where, what, detail, wine.prefix):
            continue
        if what == "file" and slimmed.get(where) == detail:
            continue
        listed.append("%s: %s %s" % (where, what, detail))
    for line in listed:
        print("changed: " + line)
    for line in failures:
        print("failed: " + line)
    print("%d changes besides the slimmed sources" % len(listed))
    return 1 if listed or failures else 0


if __name__ == "__main__":
    sys.exit(main())
