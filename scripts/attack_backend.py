#!/usr/bin/env python3
"""Measures what hostile clients cost the stand-in back end.

Usage: scripts/attack_backend.py PATH/TO/vantrel_backend [--fields N] [--posts N]
       [--post-mb N] [--slow N] [--field-timeout SECONDS]

Starts the back end on a free port and prints three figures:
  - the time one signed service post of N form fields takes to be answered;
  - the server's resident memory before, and two seconds after, N chunked
    posts of M MB each to a route (sent at once, no declared length);
  - the time a normal request takes to be answered while N connections
    trickle one byte of a request every two seconds.
Kept out of the test suite: the figures depend on the machine.
"""

import argparse
import hashlib
import json
import os
import socket
import subprocess
import sys
import threading
import time
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def signed_body(service, extra_fields):
    data = json.dumps({"op_type": 1, "phead": {"uid": "visit", "app": "1", "pversion": "5", "cversion": "31",
                                                "requesttime": "1773540000"}})
    sign = hashlib.md5((service["salt"] + data + service["salt"]).encode()).hexdigest()
    head = urllib.parse.urlencode({"data": data, "sign": sign, "pkey": service["pkey"], "handle": "0",
                                   "shandle": "1"})
    pad = "&".join(f"f{i}=v" for i in range(extra_fields))
    return (head + ("&" + pad if pad else "")).encode()


def exchange(port, raw, timeout):
    """Sends raw bytes, returns (status line, seconds) or (error, seconds)."""
    start = time.monotonic()
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
            s.settimeout(timeout)
            s.sendall(raw)
            answer = b""
            while b"\r\n" not in answer:
                chunk = s.recv(4096)
                if not chunk:
                    break
                answer += chunk
            return answer.split(b"\r\n")[0].decode(errors="replace") or "closed", time.monotonic() - start
    except OSError as e:
        return f"error: {e}", time.monotonic() - start


def post(port, path, body, timeout):
    head = (f"POST {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
            f"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: {len(body)}\r\n"
            "Connection: close\r\n\r\n").encode()
    return exchange(port, head + body, timeout)


def chunked_post(port, path, megabytes, results):
    chunk = b"a" * (64 << 10)
    framed = f"{len(chunk):x}\r\n".encode() + chunk + b"\r\n"
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
            s.sendall((f"POST {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
                       "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n").encode())
            sent = 0
            try:
                while sent < megabytes << 20:
                    s.sendall(framed)
                    sent += len(chunk)
                s.sendall(b"0\r\n\r\n")
            except OSError:
                pass  # refused part-way: the answer may still be readable
            try:
                results.append(s.recv(4096).split(b"\r\n")[0].decode(errors="replace") or "closed")
            except OSError as e:
                results.append(f"error: {e}")
    except OSError as e:
        results.append(f"error: {e}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("backend")
    ap.add_argument("--fields", type=int, default=200000)
    ap.add_argument("--posts", type=int, default=30)
    ap.add_argument("--post-mb", type=int, default=30)
    ap.add_argument("--slow", type=int, default=300)
    ap.add_argument("--field-timeout", type=float, default=900, help="seconds to wait for the many-field answer")
    args = ap.parse_args()

    with open(os.path.join(ROOT, "settings", "standin.json")) as f:
        service = json.load(f)["backend"]["services"][3]
    port = free_port()
    server = subprocess.Popen([args.backend, "--port", str(port)], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
    try:
        server.stdout.readline()  # "stand-in back end on ..."
        path = f"/{service['prefix']}/common?funid=7"

        status, took = post(port, path, signed_body(service, 0), 10)
        print(f"normal request alone: {status} in {took:.3f} s")

        status, took = post(port, path, signed_body(service, args.fields), args.field_timeout)
        print(f"{args.fields} form fields: {status} in {took:.3f} s")

        before = rss_mb(server.pid)
        results = []
        threads = [threading.Thread(target=chunked_post, args=(port, "/upload/attack", args.post_mb, results))
                   for _ in range(args.posts)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        peak = rss_mb(server.pid)
        time.sleep(2)
        after = rss_mb(server.pid)
        answers = {r: results.count(r) for r in set(results)}
        print(f"{args.posts} chunked {args.post_mb} MB posts: {answers}; resident {before:.0f} MB before, "
              f"{peak:.0f} MB right after, {after:.0f} MB two seconds later")

        slow = []
        for _ in range(args.slow):
            try:
                s = socket.create_connection(("127.0.0.1", port), timeout=5)
                s.sendall(f"POST {path} HTTP/1.1\r\nHost: x\r\n".encode())
                slow.append(s)
            except OSError:
                break
        stop = threading.Event()

        def trickle():
            while not stop.wait(2):
                for s in slow:
                    try:
                        s.send(b"X")
                    except OSError:
                        pass

        t = threading.Thread(target=trickle)
        t.start()
        time.sleep(3)
        status, took = post(port, path, signed_body(service, 0), 30)
        closed = 0
        for s in slow:
            try:
                s.setblocking(False)
                if s.recv(1) == b"":
                    closed += 1
            except BlockingIOError:
                pass
            except OSError:
                closed += 1
        print(f"normal request under {len(slow)} slow connections: {status} in {took:.3f} s "
              f"({closed} slow connections closed by the server by then)")
        stop.set()
        t.join()
        for s in slow:
            s.close()
    finally:
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    sys.exit(main())
