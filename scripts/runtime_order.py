#!/usr/bin/env python3
"""The order of the C and C++ runtimes among a program's libraries.

Plain builds put the runtimes first in each program's list of libraries
(cmake/RuntimeFirst.cmake), except the libraries that define a name the
runtimes also define: those must stay ahead of them, as a plain link has
it, or calls bound to their copy find no runtime copy after it.

    runtime_order.py defining --runtime LIB... LIB...
        prints the given libraries that define a runtime's name.
    runtime_order.py check --runtime LIB... --record FILE
        reads the programs and modules in FILE (runtime-first.txt), and
        fails when in the order a plain build gives one (its own list in a
        plain build; in a sanitized one, the libraries recorded ahead, the
        runtimes, then its own list) a library it needs defines a runtime's
        name and comes after that runtime.

A name counts when defined strongly: weak copies of the same template
(vague linkage) are one definition wherever the loader takes it from.
"""

from __future__ import annotations

import argparse
import functools
import os
import re
import subprocess
import sys

NEEDED = re.compile(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]")
SONAME = re.compile(r"\(SONAME\)\s+Library soname: \[([^\]]+)\]")
PATHS = re.compile(r"\((?:RUNPATH|RPATH)\)\s+Library (?:runpath|rpath): \[([^\]]+)\]")
SYSTEM_DIRS = ("/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64", "/usr/lib64", "/lib", "/usr/lib")


@functools.cache
def defined_names(path: str) -> frozenset[str]:
    """The names a shared library defines strongly in its dynamic table."""
    out = subprocess.run(["nm", "-D", "--defined-only", path], capture_output=True, text=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "TDBRi":
            names.add(parts[2].split("@", 1)[0])
    return frozenset(names)


@functools.cache
def dynamic(path: str) -> str:
    return subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True, check=True).stdout


def soname(path: str) -> str:
    found = SONAME.search(dynamic(path))
    return found.group(1) if found else os.path.basename(path)


@functools.cache
def loader_cache() -> dict[str, str]:
    found: dict[str, str] = {}
    out = subprocess.run(["/sbin/ldconfig", "-p"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "=>" in line and "x86-64" in line:
            name = line.split()[0]
            found.setdefault(name, line.split("=>", 1)[1].strip())
    return found


def locate(name: str, program: str) -> str | None:
    """Where the loader finds a needed library of the program."""
    dirs = []
    for entry in PATHS.findall(dynamic(program)):
        dirs += [d.replace("$ORIGIN", os.path.dirname(program)) for d in entry.split(":")]
    for d in dirs:
        if os.path.exists(os.path.join(d, name)):
            return os.path.join(d, name)
    if name in loader_cache():
        return loader_cache()[name]
    for d in SYSTEM_DIRS:
        if os.path.exists(os.path.join(d, name)):
            return os.path.join(d, name)
    return None


def clashes(library: str, runtimes: list[str]) -> dict[str, list[str]]:
    """The runtimes (by soname) whose names the library defines, with the names."""
    found = {}
    for runtime in runtimes:
        if os.path.realpath(library) == os.path.realpath(runtime):
            continue
        both = sorted(defined_names(library) & defined_names(runtime))
        if both:
            found[soname(runtime)] = both
    return found


def defining(runtimes: list[str], libraries: list[str]) -> int:
    for library in libraries:
        if clashes(library, runtimes):
            print(library)
    return 0


def check(runtimes: list[str], record: str) -> int:
    faults = []
    checked = 0
    applied = False
    with open(record, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# applied:"):
                applied = line.split(":", 1)[1].strip() == "yes"
            if line.startswith("#") or not line.strip():
                continue
            target, program, ahead = (line.rstrip("\n").split("\t") + [""])[:3]
            if not os.path.exists(program):
                continue
            checked += 1
            # A plain build's own list is its order; where the runtimes were
            # left in place (with the sanitizers), the order a plain build
            # would give it.
            needed = NEEDED.findall(dynamic(program))
            order = [] if applied else [soname(lib) for lib in ahead.split()] + [soname(r) for r in runtimes]
            order += [n for n in needed if n not in order]
            for position, name in enumerate(order):
                path = locate(name, program)
                if path is None:
                    faults.append(f"{target}: needs {name}, which is nowhere the loader looks")
                    continue
                for runtime, names in clashes(path, runtimes).items():
                    if runtime in order[:position]:
                        shown = ", ".join(names[:6]) + (", ..." if len(names) > 6 else "")
                        faults.append(f"{target}: {name} defines {shown} of {runtime} but comes after it "
                                      f"in a plain build's order")
    for fault in faults:
        print(fault)
    if checked == 0:
        print(f"no program of {record} is built")
        return 1
    print(f"{checked} programs and modules checked, {len(faults)} faults")
    return 1 if faults else 0


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=("defining", "check"))
    parser.add_argument("--runtime", action="append", required=True, help="a runtime library's file")
    parser.add_argument("--record", help="runtime-first.txt of a build (check)")
    parser.add_argument("libraries", nargs="*", help="library files (defining)")
    args = parser.parse_intermixed_args()
    if args.command == "defining":
        return defining(args.runtime, args.libraries)
    if not args.record:
        parser.error("check needs --record")
    return check(args.runtime, args.record)


if __name__ == "__main__":
    sys.exit(main())
