"""What a Wine prefix and a few folders hold, and what changed between two looks:
every registry key with its values and its last-write stamp, as wineserver saves
them, and every file, folder and link with its size, bytes and modification time.
"""
import hashlib
import os
import re

HIVES = ("system.reg", "user.reg", "userdef.reg")
KEY_LINE = re.compile(r"^\[(.*)\](?: (\d+))?$")


def read_hive(path):
    """{key: (stamp, [value lines])}. The stamp is the key's last write, which
    wineserver saves twice: after the key's name in seconds and as #time=."""
    keys = {}
    lines = None
    stamp = []
    carried = ""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            line = carried + line.rstrip("\n")
            carried = ""
            match = KEY_LINE.match(line)
            if match:
                lines, stamp = [], [match.group(2)]
                keys[match.group(1)] = (stamp, lines)
            elif lines is None or not line:
                continue
            elif line.endswith("\\"):
                # A long value goes on over the next lines.
                carried = line[:-1]
            elif line.startswith("#time="):
                stamp.append(line)
            else:
                lines.append(line)
    return {name: (" ".join(s for s in stamp if s), sorted(values)) for name, (stamp, values) in keys.items()}


def read_tree(root):
    """{path below root, "." for root itself: description}; links are not
    followed. A folder's modification time shows a file made and removed again."""
    entries = {".": "folder, modified %d" % os.lstat(root).st_mtime_ns}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            below = os.path.relpath(path, root)
            if os.path.islink(path):
                entries[below] = "link to %s" % os.readlink(path)
            elif os.path.isdir(path):
                entries[below] = "folder, modified %d" % info.st_mtime_ns
            else:
                with open(path, "rb") as f:
                    entries[below] = describe_file(f.read(), info.st_mtime_ns)
    return entries


def describe_file(data, mtime_ns):
    return "%d bytes %s, modified %d" % (len(data), hashlib.sha256(data).hexdigest()[:16], mtime_ns)


def take(prefix, folders):
    """The prefix's hives, and the trees of the prefix and of each folder. The hive
    files themselves are left to the hive comparison: wineserver writes them anew
    whenever it ends."""
    snap = {"hives": {hive: read_hive(os.path.join(prefix, hive)) for hive in HIVES}, "trees": {}}
    for root in [prefix] + folders:
        tree = read_tree(root)
        if root == prefix:
            for hive in HIVES:
                tree.pop(hive, None)
        snap["trees"][root] = tree
    return snap


def differences(before, after):
    """Every change, as (where, what, detail) tuples: where is a hive and key, or
    a path (a folder's own entry ends in "/.")."""
    found = []
    for hive in HIVES:
        old, new = before["hives"][hive], after["hives"][hive]
        for key in sorted(set(old) | set(new)):
            where = "%s [%s]" % (hive, key)
            if key not in old:
                found.append((where, "key added", "; ".join(new[key][1])))
            elif key not in new:
                found.append((where, "key removed", ""))
            else:
                gone = sorted(set(old[key][1]) - set(new[key][1]))
                came = sorted(set(new[key][1]) - set(old[key][1]))
                for line in gone:
                    found.append((where, "value removed or changed", line))
                for line in came:
                    found.append((where, "value added or changed", line))
                if not gone and not came and old[key][0] != new[key][0]:
                    found.append((where, "key written, values the same", ""))
    for root in before["trees"]:
        old, new = before["trees"][root], after["trees"][root]
        for path in sorted(set(old) | set(new)):
            if old.get(path) != new.get(path):
                found.append((os.path.join(root, path), "file", "%s -> %s" % (old.get(path), new.get(path))))
    return found
