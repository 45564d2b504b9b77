#!/usr/bin/env python3
"""Tests of run_scenarios.py itself, with a stand-in tool that echoes its script."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "run_scenarios.py")
TOOL = os.path.join(HERE, "selftest", "echo_tool.py")
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, HERE)
import run_scenarios  # noqa: E402


def run(*tables):
    return subprocess.run([sys.executable, RUNNER, TOOL] + list(tables),
                          capture_output=True, text=True, timeout=60)


def write_table(folder, text):
    path = os.path.join(folder, "table.scn")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


class Matching(unittest.TestCase):
    def test_dots_table(self):
        cases = [
            ([], [], True),
            (["..."], [], True),
            (["..."], ["a", "b"], True),
            (["a"], [], False),
            ([], ["a"], False),
            (["a", "..."], ["a"], True),
            (["...", "b"], ["a", "b"], True),
            (["...", "b"], ["b", "a"], False),
            (["a", "...", "c"], ["a", "b", "b", "c"], True),
            (["a", "...", "c"], ["a", "c", "x"], False),
            (["a", "...", "c", "...", "e"], ["a", "c", "d", "c", "e"], True),
            (["...", "a", "b"], ["a", "a", "b"], True),  # the first 'a' must go to the dots
            (["...", "...", "x"], ["y", "x"], True),
            (["a", "b"], ["a", "b", "c"], False),
            (["a", "...", "b", "c"], ["a", "b", "x", "b", "c"], True),
            (["a", "...", "b", "c"], ["a", "b", "x", "b", "d"], False),
        ]
        for expect, actual, result in cases:
            with self.subTest(expect=expect, actual=actual):
                self.assertIs(run_scenarios.matches_exact(expect, actual), result)

    def test_long_blocks_need_no_recursion(self):
        actual = ["line %d" % n for n in range(3000)]
        expect = []
        for n in range(0, 3000, 3):
            expect += ["...", "line %d" % n]
        expect.append("...")
        self.assertTrue(run_scenarios.matches_exact(expect, actual))
        self.assertFalse(run_scenarios.matches_exact(expect + ["missing"], actual))


class Reports(unittest.TestCase):
    def test_a_failing_case_is_named_and_shows_a_diff(self):
        result = run(os.path.join(HERE, "selftest", "failing.scn"))
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        out = result.stdout
        self.assertIn("fails with a diff: stdout differs (expect)", out)
        self.assertNotIn(":3 passes", out)
        self.assertIn("--- expected (expect)", out)
        self.assertIn("+++ stdout", out)
        diff = [line.strip() for line in out.splitlines()]
        self.assertIn("-two", diff)
        self.assertIn("+changed", diff)
        self.assertIn(" one", [line[4:] for line in out.splitlines() if line.startswith("    ")])
        self.assertTrue(out.rstrip().endswith("1 of 3 cases passed"), out)

    def test_an_in_order_diff_shows_only_what_is_missing(self):
        result = run(os.path.join(HERE, "selftest", "failing.scn"))
        out = result.stdout[result.stdout.index("fails in order"):]
        diff = [line.strip() for line in out.splitlines()]
        self.assertIn("-missing", diff)
        self.assertEqual([line for line in diff if line.startswith("+") and line != "+++ stdout"], [])

    def test_a_thousand_line_block_reports_fail(self):
        with tempfile.TemporaryDirectory() as folder:
            script = ["line %d" % n for n in range(1000)]
            expect = ["...\n" + line for line in script] + ["...", "not printed"]
            table = write_table(folder, "=== long\n%s\n--- expect\n%s\n" %
                                ("\n".join(script), "\n".join(expect)))
            result = run(table)
            self.assertEqual(result.returncode, 1, result.stderr[-2000:])
            self.assertNotIn("Traceback", result.stdout + result.stderr)
            self.assertIn("FAIL %s:1 long: stdout differs (expect)" % table, result.stdout)
            self.assertIn("+end", [line.strip() for line in result.stdout.splitlines()])

    def test_a_wrong_status_is_reported(self):
        with tempfile.TemporaryDirectory() as folder:
            table = write_table(folder, "=== status\nexit 4\n--- expect\n")
            result = run(table)
            self.assertEqual(result.returncode, 1)
            self.assertIn("exit status 4, expected 0", result.stdout)


class Fixtures(unittest.TestCase):
    def test_uses_expand_in_place(self):
        result = run(os.path.join(HERE, "selftest", "uses.scn"))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("3 of 3 cases passed", result.stdout)

    def test_bad_uses_give_one_line(self):
        cases = [
            ("use: nowhere", "no fixture named 'nowhere'"),
            ("use: f(1, 2)", "use: f(1, 2)"),
            ("use: f(", "use: needs NAME or NAME(ARGS)"),
            ("use: loop", "fixture 'loop' uses itself"),
        ]
        for use, message in cases:
            with self.subTest(use=use), tempfile.TemporaryDirectory() as folder:
                table = write_table(folder, "=== fixture f(a)\nx ${a}\n=== fixture loop\n"
                                    "use: loop\n=== case\n%s\n--- expect\n" % use)
                result = run(table)
                self.assertNotEqual(result.returncode, 0)
                self.assertNotIn("Traceback", result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(len(result.stderr.strip().splitlines()), 1, result.stderr)

    def test_bad_includes_give_one_line(self):
        cases = [
            ("=== a case\n--- expect\n", "an included file holds only fixtures"),
            ("include: other.scn\n", "includes itself"),
            ("=== fixture f\nx\n", "fixture 'f' is defined twice"),
        ]
        for other, message in cases:
            with self.subTest(other=other), tempfile.TemporaryDirectory() as folder:
                with open(os.path.join(folder, "other.scn"), "w") as f:
                    f.write(other)
                table = write_table(folder, "include: other.scn\n=== fixture f\ny\n"
                                    "=== case\n--- expect\nend\n")
                result = run(table)
                self.assertNotEqual(result.returncode, 0)
                self.assertNotIn("Traceback", result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(len(result.stderr.strip().splitlines()), 1, result.stderr)


if __name__ == "__main__":
    unittest.main()
