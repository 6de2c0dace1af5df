#!/usr/bin/env python3
"""Checks that every source file and header of the tree compiles on its own.

The builds compile files in unity batches behind a precompiled header, so a
file that forgets an include still builds there: a neighbour in its batch or
the shared header brought it in.  This check reads a build folder's
compile_commands.json, takes each file's own flags (a batch's flags for each
file it holds) without the precompiled header and the output, and compiles
the file alone for its diagnostics only (-fsyntax-only), in parallel.  A
header is compiled alone with the flags of a source file beside it.

Usage: compile_alone.py BUILD_DIR [--jobs N] [--changed [REF]] [FILES...]
  --changed REF   only the files changed since REF (the merge base with it)
                  and those not yet committed; REF defaults to main
  FILES           only these files (paths from the source root)
Exit status: 0 when every file checked compiles alone, 1 otherwise, 77 when
--changed finds no history to compare with.
"""
import argparse
import concurrent.futures
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
FOLDERS = ("kit", "src", "backend", "demo", "tests", "bench", "fuzz")
SOURCE_SUFFIXES = (".cpp",)
HEADER_SUFFIXES = (".h",)
# The exit status when there is nothing to compare with (CTest's skip).
SKIPPED = 77
INCLUDE_LINE = re.compile(r'^#include "([^"]+)"\s*$')


def strip_build_flags(args):
    """The compiler and its flags, less the precompiled header, the output,
    the input and the dependency file."""
    out = []
    i = 1
    skip_next = {"-o", "-c", "-MF", "-MT", "-MQ", "-include"}
    while i < len(args):
        a = args[i]
        if a in skip_next:
            i += 2
            continue
        # CMake hands clang the precompiled header through -Xclang pairs.
        if a == "-Xclang" and i + 3 < len(args) and args[i + 1] in ("-include-pch", "-include") \
                and args[i + 2] == "-Xclang":
            i += 4
            continue
        if a in ("-MD", "-MMD", "-Winvalid-pch", "-fpch-instantiate-templates") or a.startswith("-fpch-"):
            i += 1
            continue
        out.append(a)
        i += 1
    return [args[0]] + out


def batch_members(path):
    """The files a unity batch includes, from the source root."""
    members = []
    for line in pathlib.Path(path).read_text().splitlines():
        m = INCLUDE_LINE.match(line)
        if m:
            members.append(m.group(1))
    return members


def relative(path):
    p = pathlib.Path(path)
    if not p.is_absolute():
        return str(p)
    try:
        return str(p.relative_to(ROOT))
    except ValueError:
        return None


def source_flags(build):
    """Each source file of the tree (from the root) with its flags and folder."""
    entries = json.loads((pathlib.Path(build) / "compile_commands.json").read_text())
    flags = {}
    for e in entries:
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        if "-emit-pch" in args or e["file"].endswith(".hxx.cxx"):
            continue
        flags_only = strip_build_flags(args)
        if "/unity/" in e["file"] and e["file"].endswith(".cxx"):
            files = batch_members(e["file"])
        else:
            files = [relative(e["file"])]
        for f in files:
            if f and f.startswith(FOLDERS) and f not in flags:
                flags[f] = (flags_only, e["directory"])
    return flags


def header_flags(sources):
    """Each header of the tree, and each source file no configured target
    lists yet (added since the last configure), with the flags of a source
    beside it (its own .cpp, else one in its folder, else one in the nearest
    folder above)."""
    by_folder = {}
    for f in sorted(sources):
        by_folder.setdefault(str(pathlib.PurePath(f).parent), f)
    headers = {}
    for top in FOLDERS:
        for h in sorted((ROOT / top).rglob("*")):
            if h.suffix not in HEADER_SUFFIXES + SOURCE_SUFFIXES:
                continue
            rel = str(h.relative_to(ROOT))
            if rel in sources:
                continue
            twin = rel[: -len(h.suffix)] + ".cpp"
            if twin in sources:
                headers[rel] = sources[twin]
                continue
            folder = pathlib.PurePath(rel).parent
            while str(folder) not in by_folder and str(folder) not in ("", "."):
                folder = folder.parent
            if str(folder) in by_folder:
                headers[rel] = sources[by_folder[str(folder)]]
    return headers


def changed_files(ref):
    """The files changed since the merge base with ref (or origin/ref), and
    those not committed yet; None outside a checkout that has either."""
    def git(*a):
        return subprocess.run(["git", "-C", str(ROOT), *a], check=True, capture_output=True, text=True).stdout
    base = None
    for name in (ref, "origin/" + ref):
        try:
            base = git("merge-base", "HEAD", name).strip()
            break
        except (OSError, subprocess.CalledProcessError):
            continue
    if base is None:
        return None
    names = git("diff", "--name-only", "--diff-filter=d", base).splitlines()
    names += git("ls-files", "--others", "--exclude-standard").splitlines()
    return set(names)


def check(item):
    path, (flags, directory) = item
    cmd = flags + ["-fsyntax-only"]
    if path.endswith(HEADER_SUFFIXES):
        # A header's #pragma once is not a fault when it is compiled alone.
        cmd += ["-Wno-pragma-once-outside-header", "-x", "c++"]
    cmd.append(str(ROOT / path))
    r = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
    return path, r.returncode, r.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--changed", nargs="?", const="main", default=None)
    parser.add_argument("files", nargs="*")
    args = parser.parse_intermixed_args()

    sources = source_flags(args.build)
    todo = dict(sources)
    todo.update(header_flags(sources))
    wanted = set(args.files)
    if args.changed:
        changed = changed_files(args.changed)
        if changed is None:
            print(f"no git history with {args.changed} to compare with: nothing checked")
            return SKIPPED
        wanted |= changed
    if args.files or args.changed:
        todo = {f: v for f, v in todo.items() if f in wanted}
    # Files of the tree that no configured target compiles are named, so a
    # folder left out of the build does not pass unseen.
    unchecked = sorted(f for f in wanted if f.endswith(SOURCE_SUFFIXES + HEADER_SUFFIXES)
                       and f.startswith(FOLDERS) and f not in todo and (ROOT / f).exists())

    start = time.monotonic()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for path, rc, err in pool.map(check, sorted(todo.items())):
            if rc != 0:
                failed.append(path)
                sys.stdout.write(f"--- {path} does not compile alone:\n{err}")
            elif err:
                sys.stdout.write(f"--- {path} compiles alone, with warnings:\n{err}")
    took = time.monotonic() - start
    for f in unchecked:
        print(f"not in any configured target, unchecked: {f}")
    if failed:
        print(f"{len(failed)} of {len(todo)} files do not compile alone: {' '.join(failed)}")
        return 1
    print(f"{len(todo)} files compile alone ({took:.0f} s with {args.jobs} jobs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
