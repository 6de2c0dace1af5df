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

A name counts when the library defines it strongly: weak copies of the
same template are one definition wherever the loader takes it from.  The
libraries the runtimes bring themselves (the maths library, the loader)
are theirs and share names with them.
"""

from __future__ import annotations

import argparse
import functools
import mmap
import os
import struct
import subprocess
import sys

SYSTEM_DIRS = ("/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64", "/usr/lib64", "/lib", "/usr/lib")
# Section kinds, dynamic tags and symbol fields of ELF64 that are read here.
SHT_DYNAMIC, SHT_DYNSYM = 6, 11
DT_NEEDED, DT_SONAME, DT_RPATH, DT_RUNPATH = 1, 14, 15, 29
STB_GLOBAL, STB_WEAK = 1, 2
STT_OBJECT, STT_FUNC, STT_TLS, STT_GNU_IFUNC = 1, 2, 6, 10
SHN_UNDEF, SHN_LORESERVE = 0, 0xFF00


class Elf:
    """The dynamic section and symbols of a 64-bit little-endian ELF file
    (read here rather than by readelf and nm: a process for each of some
    hundred files costs seconds on a busy machine)."""

    def __init__(self, path: str):
        with open(path, "rb") as f:
            # Mapped, so that only the pages read are (a test program with its
            # debug information is hundreds of megabytes).
            self.data = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
        if self.data[:4] != b"\x7fELF" or self.data[4] != 2 or self.data[5] != 1:
            raise ValueError(f"{path}: not a 64-bit little-endian ELF file")
        shoff, = struct.unpack_from("<Q", self.data, 0x28)
        shentsize, shnum = struct.unpack_from("<HH", self.data, 0x3A)
        self.sections = [struct.unpack_from("<IIQQQQIIQQ", self.data, shoff + i * shentsize) for i in range(shnum)]

    def string(self, table: int, offset: int) -> str:
        start = self.sections[table][4] + offset
        return self.data[start:self.data.find(b"\0", start)].decode()

    def dynamic(self) -> list[tuple[int, str]]:
        """(tag, text) of the entries whose value names a string."""
        found = []
        for _, kind, _, _, offset, size, link, _, _, _ in self.sections:
            if kind != SHT_DYNAMIC:
                continue
            for at in range(offset, offset + size, 16):
                tag, value = struct.unpack_from("<qQ", self.data, at)
                if tag in (DT_NEEDED, DT_SONAME, DT_RPATH, DT_RUNPATH):
                    found.append((tag, self.string(link, value)))
        return found

    @functools.cache
    def defined(self, strong_only: bool) -> frozenset[str]:
        """Names of the functions and data the file defines for others."""
        names = set()
        bindings = (STB_GLOBAL,) if strong_only else (STB_GLOBAL, STB_WEAK)
        for _, kind, _, _, offset, size, link, _, _, entsize in self.sections:
            if kind != SHT_DYNSYM:
                continue
            for at in range(offset, offset + size, entsize or 24):
                name, info, _, shndx = struct.unpack_from("<IBBH", self.data, at)
                if shndx == SHN_UNDEF or shndx >= SHN_LORESERVE:
                    continue
                if info >> 4 in bindings and info & 0xF in (STT_OBJECT, STT_FUNC, STT_TLS, STT_GNU_IFUNC):
                    names.add(self.string(link, name))
        return frozenset(names)


@functools.cache
def elf(path: str) -> Elf:
    return Elf(path)


def needed(path: str) -> list[str]:
    return [text for tag, text in elf(path).dynamic() if tag == DT_NEEDED]


def soname(path: str) -> str:
    names = [text for tag, text in elf(path).dynamic() if tag == DT_SONAME]
    return names[0] if names else os.path.basename(path)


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
    for tag, entry in elf(program).dynamic():
        if tag in (DT_RPATH, DT_RUNPATH):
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


@functools.cache
def runtime_parts(runtimes: tuple[str, ...]) -> frozenset[str]:
    """The runtimes and the libraries they bring (the maths library, the
    loader, the unwinder), which may share names among themselves."""
    parts = set()
    todo = list(runtimes)
    while todo:
        path = os.path.realpath(todo.pop())
        if path in parts:
            continue
        parts.add(path)
        todo += [found for name in needed(path) if (found := locate(name, path))]
    return frozenset(parts)


def clashes(library: str, runtimes: tuple[str, ...]) -> dict[str, list[str]]:
    """The runtimes (by soname) whose names the library defines strongly,
    with the names; a weak copy (one instance of a template) is the same
    wherever the loader takes it from."""
    found = {}
    if os.path.realpath(library) in runtime_parts(runtimes):
        return found
    for runtime in runtimes:
        both = sorted(elf(library).defined(strong_only=True) & elf(runtime).defined(strong_only=False))
        if both:
            found[soname(runtime)] = both
    return found


def defining(runtimes: tuple[str, ...], libraries: list[str]) -> int:
    for library in libraries:
        if clashes(library, runtimes):
            print(library)
    return 0


def check(runtimes: tuple[str, ...], record: str) -> int:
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
            own = needed(program)
            order = [] if applied else [soname(lib) for lib in ahead.split()] + [soname(r) for r in runtimes]
            order += [n for n in own if n not in order]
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
        return defining(tuple(args.runtime), args.libraries)
    if not args.record:
        parser.error("check needs --record")
    return check(tuple(args.runtime), args.record)


if __name__ == "__main__":
    sys.exit(main())
