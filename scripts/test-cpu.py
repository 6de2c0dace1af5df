#!/usr/bin/env python3
"""What each CTest test costs: runs every test of a finished build (as CTest
would: its command, environment and folder), several side by side, and prints
each one's verdict, wall time and user+sys CPU, the most expensive first, with
the total.  CTest itself reports only wall time, which on a shared machine
says more about the neighbours than about the test.

Usage: scripts/test-cpu.py [--build DIR] [-j N] [--top K] [-R REGEX] [--csv FILE]
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor


def tests_of(build):
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                         capture_output=True, text=True).stdout
    found = []
    for test in json.loads(out)["tests"]:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        env = dict(os.environ)
        for item in props.get("ENVIRONMENT", []):
            key, _, value = item.partition("=")
            env[key] = value
        if "command" not in test:  # its program is not built
            continue
        found.append({"name": test["name"], "command": test["command"], "env": env,
                      "cwd": props.get("WORKING_DIRECTORY", build)})
    return found


def run(test, timeout):
    start = time.monotonic()
    with tempfile.TemporaryFile() as out:
        proc = subprocess.Popen(test["command"], cwd=test["cwd"], env=test["env"],
                                stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        deadline = start + timeout
        while True:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                os.killpg(proc.pid, 9)
                pid, status, usage = os.wait4(proc.pid, 0)
                status = -1
                break
            time.sleep(0.2)
        # A failure's own words, for the report: the end of its output.
        out.seek(0)
        tail = b"".join(out.readlines()[-40:]).decode(errors="replace")
    code = os.waitstatus_to_exitcode(status) if status != -1 else "timeout"
    return {"name": test["name"], "ok": code == 0, "code": code, "wall": time.monotonic() - start,
            "user": usage.ru_utime, "sys": usage.ru_stime, "tail": tail}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build", "test"))
    parser.add_argument("-j", type=int, default=os.cpu_count())
    parser.add_argument("--top", type=int, default=0, help="print only the K most expensive")
    parser.add_argument("-R", dest="regex", default="", help="only tests whose name matches")
    parser.add_argument("--timeout", type=float, default=900)
    parser.add_argument("--csv", help="also write every row to this file")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    tests = [t for t in tests_of(build) if re.search(args.regex, t["name"])]
    with ThreadPoolExecutor(args.j) as pool:
        rows = list(pool.map(lambda t: run(t, args.timeout), tests))
    rows.sort(key=lambda r: r["user"] + r["sys"], reverse=True)
    shown = rows[:args.top] if args.top else rows
    print(f"{'test':52} {'verdict':>8} {'wall s':>8} {'user s':>8} {'sys s':>8} {'CPU s':>8}")
    for r in shown:
        print(f"{r['name']:52} {'ok' if r['ok'] else str(r['code']):>8} {r['wall']:8.1f} "
              f"{r['user']:8.1f} {r['sys']:8.1f} {r['user'] + r['sys']:8.1f}")
    for r in rows:
        if not r["ok"]:
            print(f"\n{r['name']} ended with {r['code']}; the end of its output:\n{r['tail']}")
    user = sum(r["user"] for r in rows)
    system = sum(r["sys"] for r in rows)
    print(f"{len(rows)} tests, {sum(not r['ok'] for r in rows)} failed: user {user:.0f} s + sys {system:.0f} s"
          f" = {(user + system) / 60:.1f} CPU-min")
    if args.csv:
        with open(args.csv, "w") as f:
            f.write("test,ok,wall,user,sys\n")
            for r in rows:
                f.write(f"{r['name']},{int(r['ok'])},{r['wall']:.2f},{r['user']:.2f},{r['sys']:.2f}\n")
    return 0 if all(r["ok"] for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
