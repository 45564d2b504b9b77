#!/usr/bin/env python3
"""Runs the cases of scenario files through a replay tool (see README.md beside this file)."""
import difflib
import functools
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import zlib


def i32(*values):
    return struct.pack("<%di" % len(values), *values)


def build_root(tool):
    """The build tree that holds a replay tool (build/replay/TOOL)."""
    return os.path.dirname(os.path.dirname(os.path.abspath(tool)))


@functools.cache
def shape_file_layout():
    """The shape file's value count and strides (shape, rotation, dx, dy), from the build's
    layout.env: DROP_LAYOUT names it, else the one in the build tree of the replay tool."""
    path = os.environ.get("DROP_LAYOUT") or os.path.join(build_root(sys.argv[1]), "layout.env")
    with open(path, encoding="utf-8") as f:
        facts = dict(line.strip().split("=", 1) for line in f if "=" in line)
    def fact(name):
        return int(facts["PIECEDROP_SHAPE_FILE_" + name])
    return fact("VALUES"), tuple(fact("STRIDE_" + name)
                                 for name in ("SHAPE", "ROTATION", "DX", "DY"))


def shapes(cells):
    """A whole shape file from {(shape, rotation, dx, dy): value}, laid out as the game reads it."""
    count, strides = shape_file_layout()
    values = [0] * count
    for index, value in cells.items():
        values[sum(i * stride for i, stride in zip(index, strides))] = value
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


class Fixture:
    """Lines that cases splice in with `use:`; `${EXPR}` takes a value from the parameters."""
    def __init__(self, name, params, where):
        self.name, self.params, self.where, self.lines = name, params, where, []


FIXTURE_HEADER = re.compile(r"=== fixture ([A-Za-z_]\w*)\s*(?:\((.*)\))?\s*$")
SUBSTITUTION = re.compile(r"\$\{([^{}]*)\}")
MAX_FIXTURE_DEPTH = 20


def evaluate(expression, names, where):
    """A Python expression of the table over `names`; a fault in it is the table's one-line error."""
    try:
        return eval(expression, {}, names)  # the test's own expressions
    except Exception as error:
        raise SyntaxError("%s: %s: %s" % (where, expression, error))


def fixture_arguments(fixture, call, where, outer):
    """The parameter values of `use: NAME(ARGS)`, bound as a Python call binds them; ARGS may
    name the parameters of the fixture that holds the `use:`."""
    bind = evaluate("lambda %s: locals()" % fixture.params, {}, fixture.where)
    return evaluate("%s(%s)" % (fixture.name, call), {**outer, fixture.name: bind}, where + ": use")


def expand(fixtures, call, where, outer=None, depth=0):
    """The lines of one `use:`, with nested uses expanded and ${...} replaced."""
    match = re.fullmatch(r"\s*([A-Za-z_]\w*)\s*(?:\((.*)\))?\s*", call)
    if not match:
        raise SyntaxError("%s: use: needs NAME or NAME(ARGS), not %r" % (where, call))
    name, arguments = match.group(1), match.group(2) or ""
    if name not in fixtures:
        raise SyntaxError("%s: no fixture named %r" % (where, name))
    if depth > MAX_FIXTURE_DEPTH:
        raise SyntaxError("%s: fixture %r uses itself" % (where, name))
    fixture = fixtures[name]
    values = fixture_arguments(fixture, arguments, where, outer or {})
    lines = []
    for line in fixture.lines:
        text = SUBSTITUTION.sub(lambda m: str(evaluate(m.group(1), values, fixture.where)), line)
        if text.startswith("use:"):
            lines += expand(fixtures, text[4:], fixture.where, values, depth + 1)
        else:
            lines.append(text)
    return lines


def read_blocks(path, fixtures, including=()):
    """The cases of a file as (name, line number, [(line number, line)]); fixtures and includes
    go to `fixtures`."""
    if os.path.realpath(path) in including:
        raise SyntaxError("%s includes itself" % path)
    including += (os.path.realpath(path),)
    blocks, block, current = [], None, None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            header = FIXTURE_HEADER.match(line)
            if header:
                block, current = None, Fixture(header.group(1), header.group(2) or "",
                                               "%s:%d" % (path, number))
                if current.name in fixtures:
                    raise SyntaxError("%s: fixture %r is defined twice" % (current.where, current.name))
                fixtures[current.name] = current
            elif line.startswith("=== "):
                current, block = None, (line[4:].strip(), number, [])
                blocks.append(block)
            elif current is not None:
                if line.strip() and not line.startswith("#"):
                    current.lines.append(line)
            elif block is not None:
                block[2].append((number, line))
            elif line.startswith("include:"):
                included = os.path.join(os.path.dirname(path), line[8:].strip())
                if read_blocks(included, fixtures, including):
                    raise SyntaxError("%s:%d: an included file holds only fixtures" % (path, number))
    return blocks


def parse(path):
    fixtures = {}
    try:
        blocks = read_blocks(path, fixtures)
    except (OSError, SyntaxError) as error:
        sys.exit("%s: %s" % (path, error))
    cases = []
    for name, first, lines in blocks:
        case, in_expect = Case(name, first), False
        cases.append(case)
        pending = list(reversed(lines))
        while pending:
            number, line = pending.pop()
            if line in ("--- expect", "--- expect-in-order"):
                case.mode, in_expect = line[4:], True
            elif in_expect:
                case.expect.append(line)
            elif line.startswith("use:"):
                try:
                    used = expand(fixtures, line[4:], "%s:%d" % (path, number))
                    pending += [(number, text) for text in reversed(used)]
                except SyntaxError as error:
                    sys.exit(str(error))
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
    """Line for line, where '...' stands for any run of lines.

    Greedy with one point to come back to: when a line fails to match, the latest '...' takes
    one more line and the match goes on from there. Linear in the lines for a case without
    '...', and never deeper than one loop, however long the block."""
    i = j = 0
    star, resume = -1, 0
    while j < len(actual):
        if i < len(expect) and expect[i] == "...":
            star, resume = i, j
            i += 1
        elif i < len(expect) and expect[i] == actual[j]:
            i += 1
            j += 1
        elif star >= 0:
            resume += 1
            i, j = star + 1, resume
        else:
            return False
    while i < len(expect) and expect[i] == "...":
        i += 1
    return i == len(expect)


def shown_expectation(expect, actual):
    """The expected lines with each '...' replaced by the actual lines it passes over, so that a
    diff shows only the lines that differ."""
    shown, j = [], 0
    for i, line in enumerate(expect):
        if line != "...":
            if j < len(actual) and actual[j] == line:
                j += 1
            shown.append(line)
            continue
        following = next((e for e in expect[i + 1:] if e != "..."), None)
        if following is None:
            shown += actual[j:]
            j = len(actual)
        elif following in actual[j:]:
            k = actual.index(following, j)
            shown += actual[j:k]
            j = k
    return shown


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
    return os.path.join(build_root(tool), name)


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
                actual = result.stdout.splitlines()
                if any(p.startswith("stdout differs") for p in problems):
                    expect = case.expect
                    if case.mode == "expect-in-order":  # the same as '...' around every line
                        expect = ["..."] + [e for line in expect for e in (line, "...")]
                    expect = shown_expectation(expect, actual)
                    diff = difflib.unified_diff(expect, actual, "expected (%s)" % case.mode,
                                                "stdout", lineterm="", n=2)
                    print("  diff:\n    " + "\n    ".join(diff))
                else:
                    print("  stdout:\n    " + "\n    ".join(actual[-60:]))
                if result.stderr.strip():
                    print("  stderr:\n    " + "\n    ".join(result.stderr.splitlines()[-10:]))
    print("%d of %d cases passed" % (total - failed, total))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
