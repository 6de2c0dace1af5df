"""The include check passes on the repository and fails on planted includes."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
SCRIPT = os.path.join(REPO, "scripts", "check_layers.py")
sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.dirname(SCRIPT))

import check_layers  # noqa: E402

SMALL_TABLE = """
kit/foundation:
kit/ui: kit/foundation
kit = kit/foundation kit/ui
backend: kit/foundation
src/net: kit
src/ui: kit src/net
src/app: kit src/net src/ui
demo: kit backend src/app
"""


class FakeTree:
    """A tiny repository: the table plus one file per declared folder."""

    def __init__(self, table=SMALL_TABLE):
        self.root = tempfile.mkdtemp(prefix="layers-")
        self.write("cmake/layers.txt", table)
        for path in ("kit/foundation/Value.h", "kit/ui/View.h", "backend/server/Server.h", "src/net/Transport.h",
                     "src/ui/Screen.h", "src/app/Delegate.h", "demo/Shell.h"):
            self.write(path, "#pragma once\n")

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "a", encoding="utf-8") as f:
            f.write(text)

    def faults(self):
        with open(os.path.join(self.root, "cmake/layers.txt"), encoding="utf-8") as f:
            table = check_layers.read_table(f.read())
        return check_layers.check(self.root, table)

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


class CheckLayersTest(unittest.TestCase):
    def tree(self, table=SMALL_TABLE):
        t = FakeTree(table)
        self.addCleanup(t.close)
        return t

    def test_the_repository_keeps_to_its_layers(self):
        run = subprocess.run([sys.executable, SCRIPT, "--root", REPO], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_declared_includes_pass(self):
        t = self.tree()
        t.write("src/ui/Screen.cpp", '#include "src/ui/Screen.h"\n#include "src/net/Transport.h"\n'
                                     '#include "kit/ui/View.h"\n#include <vector>\n#include "zlib.h"\n')
        t.write("src/app/Delegate.cpp", '#include "../ui/Screen.h"\n')
        t.write("demo/main.cpp", '#include "backend/server/Server.h"\n#include "src/app/Delegate.h"\n')
        self.assertEqual(t.faults(), [])

    def test_planted_includes_fail(self):
        cases = [
            ("a base layer includes the shell above it", "src/net/Transport.cpp", '#include "src/app/Delegate.h"'),
            ("a layer includes a sibling it does not declare", "src/ui/Screen.cpp", '  #  include "demo/Shell.h"'),
            ("a relative path climbs into the shell", "src/ui/Screen.cpp", '#include "../app/Delegate.h"'),
            ("an angle-bracket include names the shell", "src/ui/Screen.cpp", "#include <src/app/Delegate.h>"),
            ("kit includes the client", "kit/ui/View.cpp", '#include "src/net/Transport.h"'),
            ("the foundation includes another kit layer", "kit/foundation/Value.cpp", '#include "kit/ui/View.h"'),
            ("the back end includes more of kit than the foundation", "backend/server/Server.cpp",
             '#include "kit/ui/View.h"'),
            ("the client includes the tests", "src/app/Delegate.cpp", '#include "tests/support/Fixture.h"'),
            ("a file sits in a folder the table does not name", "src/extra/Thing.cpp", '#include "kit/ui/View.h"'),
        ]
        for what, path, line in cases:
            with self.subTest(what):
                t = self.tree()
                t.write(path, line + "\n")
                faults = t.faults()
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith(path), faults)

    def test_a_broken_table_fails(self):
        cases = [
            ("a cycle", SMALL_TABLE.replace("src/net: kit", "src/net: kit src/app"), "cycle"),
            ("an unknown folder", SMALL_TABLE + "src/user: kit src/nowhere\n", "src/nowhere"),
            ("a group of unknown folders", SMALL_TABLE + "base = src/net src/gone\n", "src/gone"),
            ("a folder declared twice", SMALL_TABLE + "src/ui: kit\n", "twice"),
            ("a line that is neither", SMALL_TABLE + "src/ui kit\n", "cannot read"),
        ]
        for what, table, expected in cases:
            with self.subTest(what):
                faults = self.tree(table).faults()
                self.assertTrue(any(expected in f for f in faults), faults)

    def test_the_command_reports_and_exits_non_zero(self):
        t = self.tree()
        t.write("src/net/Transport.cpp", '#include "src/ui/Screen.h"\n')
        run = subprocess.run([sys.executable, SCRIPT, "--root", t.root], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn("src/net/Transport.cpp:1: src/net may not include src/ui", run.stdout)


if __name__ == "__main__":
    unittest.main()
