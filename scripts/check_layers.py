#!/usr/bin/env python3
"""Fails when a file includes a folder its layer does not declare.

The declared edges are cmake/layers.txt, the table CMake links the layers
by.  Every source file under the checked roots must sit in a folder of the
table, and every include that names a checked root (or reaches one by a
relative path) must land in the same folder or in one the table allows.
The table itself must name only known folders and groups and have no
cycles.

    scripts/check_layers.py [--root DIR] [--table FILE]

Prints one line per fault and exits 1 when there is any, else 0.
"""

from __future__ import annotations

import argparse
import os
import re
import sys
from dataclasses import dataclass, field

# The parts of the repository whose includes are held to the table.
CHECKED_ROOTS = ("kit", "src", "backend", "demo")
# Roots an include may name; one outside the checked roots is never allowed
# from a checked file (src/ including tests/, for instance).
KNOWN_ROOTS = CHECKED_ROOTS + ("tests", "bench")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
NAME = re.compile(r"^[A-Za-z0-9_/]+$")


@dataclass
class Table:
    # folder -> the folders it may include, groups expanded
    allowed: dict[str, set[str]] = field(default_factory=dict)
    errors: list[str] = field(default_factory=list)

    def folder_of(self, path: str) -> str | None:
        """The declared folder holding a repository-relative path (longest match)."""
        best = None
        for folder in self.allowed:
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(best):
                    best = folder
        return best


def read_table(text: str, origin: str = "layers table") -> Table:
    table = Table()
    groups: dict[str, list[str]] = {}
    raw: dict[str, list[str]] = {}
    for number, line in enumerate(text.splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        where = f"{origin}:{number}"
        if "=" in line:
            name, _, rest = line.partition("=")
            kind = groups
        elif ":" in line:
            name, _, rest = line.partition(":")
            kind = raw
        else:
            table.errors.append(f"{where}: cannot read '{line}'")
            continue
        name = name.strip()
        if not NAME.match(name):
            table.errors.append(f"{where}: bad name '{name}'")
            continue
        if name in groups or name in raw:
            table.errors.append(f"{where}: '{name}' is declared twice")
            continue
        kind[name] = rest.split()

    for name, members in groups.items():
        for m in members:
            if m not in raw:
                table.errors.append(f"group {name}: '{m}' is not a declared folder")
    for folder, deps in raw.items():
        expanded: set[str] = set()
        for dep in deps:
            if dep in groups:
                expanded.update(m for m in groups[dep] if m in raw)
            elif dep in raw:
                expanded.add(dep)
            else:
                table.errors.append(f"{folder}: '{dep}' is neither a declared folder nor a group")
        expanded.discard(folder)
        table.allowed[folder] = expanded
    table.errors.extend(cycles(table.allowed))
    return table


def cycles(allowed: dict[str, set[str]]) -> list[str]:
    """One message per cycle found by a depth-first walk of the table."""
    found = []
    state: dict[str, int] = {}  # 1 on the walk's path, 2 done
    path: list[str] = []

    def walk(node: str) -> None:
        state[node] = 1
        path.append(node)
        for nxt in sorted(allowed.get(node, ())):
            if state.get(nxt) == 1:
                loop = path[path.index(nxt):] + [nxt]
                found.append("cycle in the table: " + " -> ".join(loop))
            elif nxt not in state:
                walk(nxt)
        path.pop()
        state[node] = 2

    for node in sorted(allowed):
        if node not in state:
            walk(node)
    return found


def included_path(include: str, including: str, root: str) -> str | None:
    """The repository-relative path an include names, when it names one in a known root."""
    include = include.replace("\\", "/")
    if include.split("/", 1)[0] in KNOWN_ROOTS and "/" in include:
        return os.path.normpath(include).replace(os.sep, "/")
    # A relative include that reaches a file beside the including one.
    candidate = os.path.normpath(os.path.join(os.path.dirname(including), include))
    if os.path.isfile(os.path.join(root, candidate)):
        return candidate.replace(os.sep, "/")
    return None


def source_files(root: str):
    for top in CHECKED_ROOTS:
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def check(root: str, table: Table) -> list[str]:
    faults = list(table.errors)
    for rel in source_files(root):
        home = table.folder_of(rel)
        if home is None:
            faults.append(f"{rel}: its folder has no line in the layers table")
            continue
        try:
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
        except OSError as e:
            faults.append(f"{rel}: cannot read ({e.strerror})")
            continue
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            include = m.group(1) or m.group(2)
            target = included_path(include, rel, root)
            if target is None:
                continue  # a system or library header
            if target.startswith("../") or target == "..":
                faults.append(f"{rel}:{number}: includes '{include}' outside the repository")
                continue
            there = table.folder_of(target)
            if there == home or (there is not None and there in table.allowed[home]):
                continue
            what = there if there is not None else target.split("/", 1)[0] + "/ (undeclared)"
            faults.append(f"{rel}:{number}: {home} may not include {what}: '{include}'")
    return faults


def main(argv: list[str]) -> int:
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here), help="the repository's top folder")
    parser.add_argument("--table", help="the layers table (default: ROOT/cmake/layers.txt)")
    args = parser.parse_args(argv)
    table_path = args.table or os.path.join(args.root, "cmake", "layers.txt")
    try:
        with open(table_path, encoding="utf-8") as f:
            table = read_table(f.read(), table_path)
    except OSError as e:
        print(f"{table_path}: cannot read ({e.strerror})")
        return 1
    faults = check(args.root, table)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) outside the declared layers")
        return 1
    print("every include stays inside the declared layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
