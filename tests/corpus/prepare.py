"""Lays out the corpus for both sides: each chosen file in its own form (LF for
these packages) and converted to CR LF, under numbered names, with the lists that
the Windows tool and the judge read."""
import os
import re
import sys

LONE_LF = re.compile(rb"(?<!\r)\n")


def windows_path(path):
    # Wine's Z: drive is the Unix root; Windows takes forward slashes.
    return "Z:" + path


def main():
    files_list, work = sys.argv[1], sys.argv[2]
    with open(files_list) as f:
        files = [line.rstrip("\n") for line in f if line.strip()]
    with open(os.path.join(work, "tool.list"), "w") as tool, \
            open(os.path.join(work, "judge-in.list"), "w") as judge_in, \
            open(os.path.join(work, "judge-out.list"), "w") as judge_out, \
            open(os.path.join(work, "cases.list"), "w") as cases:
        for i, path in enumerate(files):
            with open(path, "rb") as f:
                data = f.read()
            if not data:
                continue
            for form, content in (("lf", data), ("crlf", LONE_LF.sub(b"\r\n", data))):
                name = "%s/%05d" % (form, i)
                source = os.path.join(work, "in", name)
                with open(source, "wb") as f:
                    f.write(content)
                output = os.path.join(work, "out", name)
                tool.write("%s\t%s\n" % (windows_path(source), windows_path(output)))
                judge_in.write("%s\t%s\n" % (source, os.path.join(work, "tokens", "in", name)))
                judge_out.write("%s\t%s\n" % (output, os.path.join(work, "tokens", "out", name)))
                cases.write("%s\t%s\t%s\n" % (name, form, path))


if __name__ == "__main__":
    main()
