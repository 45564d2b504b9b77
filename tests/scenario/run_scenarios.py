#!/usr/bin/env python3
"""Runs the cases of scenario files through a replay tool (see README.md beside this file)."""
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import zlib


def i32(*values):
    return struct.pack("<%di" % len(values), *values)


def shapes(cells):
    """A whole shape file from {(shape, rotation, dx, dy): value}, laid out as the game reads it.
    The layout comes from the build's layout.env (DROP_LAYOUT names it; by default the one in
    the build tree that holds the replay tool)."""
    path = os.environ.get("DROP_LAYOUT") or os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(sys.argv[1]))), "layout.env")
    with open(path, encoding="utf-8") as f:
        facts = dict(line.strip().split("=", 1) for line in f if "=" in line)
    def fact(name):
        return int(facts["PIECEDROP_SHAPE_FILE_" + name])
    values = [0] * fact("VALUES")
    for (s, r, dx, dy), value in cells.items():
        values[s * fact("STRIDE_SHAPE") + r * fact("STRIDE_ROTATION") + dx * fact("STRIDE_DX")
               + dy * fact("STRIDE_DY")] = value
    return i32(*values)


def png(width, height, alpha=False, colour=(200, 40, 40)):
    """A plain PNG of one colour."""
    pixel = bytes(colour) + (b"\xff" if alpha else b"")
    raw = b"".join(b"\x00" + pixel * width for _ in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


def bmp(width, height, colour=(40, 200, 40)):
    """A plain 24-bit BMP of one colour."""
    row = bytes(colour[::-1]) * width
    row += b"\x00" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    return (b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
            + struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
            + pixels)


DIR = object()
UNREADABLE = object()
FIFO = object()


class Case:
    def __init__(self, name, line):
        self.name, self.line = name, line
        self.args, self.files, self.script, self.expect = [], [], [], []
        self.mode, self.status, self.stderr = None, 0, []


def parse(path):
    cases, case, in_expect = [], None, False
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if line.startswith("=== "):
                case = Case(line[4:].strip(), number)
                cases.append(case)
                in_expect = False
            elif case is None:
                continue
            elif line in ("--- expect", "--- expect-in-order"):
                case.mode, in_expect = line[4:], True
            elif in_expect:
                case.expect.append(line)
            elif line.startswith("args:"):
                case.args += line[5:].split()
            elif line.startswith("file:"):
                target, _, expr = line[5:].partition("=")
                case.files.append((target.strip(), expr.strip()))
            elif line.startswith("status:"):
                case.status = int(line[7:])
            elif line.startswith("stderr:"):
                case.stderr.append(line[7:].strip())
            else:
                case.script.append(line)
    for case in cases:
        while case.expect and case.expect[-1].strip() == "":
            case.expect.pop()  # the blank lines between cases
        if case.mode is None:
            sys.exit("%s:%d: case '%s' has no --- expect" % (path, case.line, case.name))
    return cases


def matches_exact(expect, actual):
    """Line for line, where '...' stands for any run of lines."""
    def go(i, j):
        if i == len(expect):
            return j == len(actual)
        if expect[i] == "...":
            return any(go(i + 1, k) for k in range(j, len(actual) + 1))
        return j < len(actual) and expect[i] == actual[j] and go(i + 1, j + 1)
    return go(0, 0)


def matches_in_order(expect, actual):
    j = 0
    for line in expect:
        while j < len(actual) and actual[j] != line:
            j += 1
        if j == len(actual):
            return False
        j += 1
    return True


def game_folder(tool):
    name = os.path.basename(tool).replace("-replay", "")
    return os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(tool))), name)


def prepare_dir(tool, files, workdir):
    source = game_folder(tool)
    target = os.path.join(workdir, "game")
    shutil.copytree(source, target, ignore=shutil.ignore_patterns(os.path.basename(source)))
    env = {"i32": i32, "shapes": shapes, "png": png, "bmp": bmp, "DIR": DIR, "UNREADABLE": UNREADABLE,
           "FIFO": FIFO, "orig": lambda p: open(os.path.join(source, p), "rb").read()}
    for name, expr in files:
        path = os.path.join(target, name)
        value = eval(expr, env)  # the test's own expressions
        if os.path.isdir(path):
            shutil.rmtree(path)
        elif os.path.exists(path) and value is not UNREADABLE:
            os.remove(path)
        if value is None:
            continue
        if value is DIR:
            os.makedirs(path)
        elif value is UNREADABLE:
            os.chmod(path, 0)
        elif value is FIFO:
            os.mkfifo(path)  # no writer ever opens it: a reader that waits for one hangs
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(value)
    return target


def run_case(tool, case):
    with tempfile.TemporaryDirectory() as workdir:
        args = list(case.args)
        if case.files:
            args += ["--dir", prepare_dir(tool, case.files, workdir)]
        command = [tool] + args
        if any(expr.strip() == "UNREADABLE" for _, expr in case.files) and os.geteuid() == 0:
            # root reads any file: run the tool as nobody so the permission counts
            for root, dirs, names in os.walk(workdir):
                for n in dirs + [""]:
                    os.chmod(os.path.join(root, n), 0o755)
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
        result = subprocess.run(command, input="\n".join(case.script) + "\n",
                                capture_output=True, text=True, timeout=120)
        for root, dirs, names in os.walk(workdir):  # let the cleanup remove unreadable files
            for n in dirs + names:
                os.chmod(os.path.join(root, n), stat.S_IRWXU)
    actual = result.stdout.splitlines()
    problems = []
    if result.returncode != case.status:
        problems.append("exit status %d, expected %d" % (result.returncode, case.status))
    for text in case.stderr:
        if text not in result.stderr:
            problems.append("stderr lacks %r" % text)
    ok = (matches_exact if case.mode == "expect" else matches_in_order)(case.expect, actual)
    if not ok:
        problems.append("stdout differs (%s)" % case.mode)
    return problems, result


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: run_scenarios.py TOOL FILE...")
    tool, failed, total = sys.argv[1], 0, 0
    for path in sys.argv[2:]:
        for case in parse(path):
            total += 1
            problems, result = run_case(tool, case)
            if problems:
                failed += 1
                print("FAIL %s:%d %s: %s" % (path, case.line, case.name, "; ".join(problems)))
                print("  script:\n    " + "\n    ".join(case.script))
                print("  expected (%s):\n    %s" % (case.mode, "\n    ".join(case.expect)))
                print("  stdout:\n    " + "\n    ".join(result.stdout.splitlines()[-60:]))
                if result.stderr.strip():
                    print("  stderr:\n    " + "\n    ".join(result.stderr.splitlines()[-10:]))
    print("%d of %d cases passed" % (total - failed, total))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
