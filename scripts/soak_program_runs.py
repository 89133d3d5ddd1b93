#!/usr/bin/env python3
"""orvanel-cli run again and again as a program, each time on a fresh
simulated device, appending to one service record. Every 50 updates (--every) prints the
updater's peak resident memory, the files it left in its runtime folder and
the record's lines; fails when an update fails, a record line does not parse,
or the figures grow. Called by scripts/soak."""
import argparse
import json
import os
import signal
import subprocess
import sys
import time

RSS_ALLOWANCE_KB = 4096
RUN_BOUND_S = 60


def start_device(args, env, log):
    proc = subprocess.Popen(
        [args.devsim, "--family", "0x48", "--version", "9", "--board", "2", "--prep", "1",
         "--hex", args.image, "--com", "200", "--exit-after-programming"],
        stdout=log, stderr=subprocess.STDOUT, env=env, start_new_session=True)
    deadline = time.monotonic() + 10
    while True:
        log.seek(0)
        if log.read().startswith(b"devsim: COM"):
            return proc
        if proc.poll() is not None or time.monotonic() > deadline:
            raise SystemExit("soak: the simulated device did not start")
        time.sleep(0.02)


def one_update(args, env, n):
    with open(os.path.join(args.folder, "devsim.log"), "w+b") as log:
        device = start_device(args, env, log)
        cli = subprocess.Popen([args.cli, "--port", "COM200", "--quiet", "--log", args.record], env=env)
        deadline = time.monotonic() + RUN_BOUND_S
        while True:
            pid, status, usage = os.wait4(cli.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                cli.kill()
                raise SystemExit(f"soak: update {n} did not end within {RUN_BOUND_S} s")
            time.sleep(0.01)
        cli.returncode = os.waitstatus_to_exitcode(status)
        try:
            device_rc = device.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(device.pid, signal.SIGTERM)
            device_rc = device.wait(10)
        log.seek(0)
        checked = b"devsim: memory equals image" in log.read()
    if cli.returncode != 0 or device_rc != 0 or not checked:
        raise SystemExit(f"soak: update {n} failed (updater exit {cli.returncode}, device check {device_rc})")
    return usage.ru_maxrss


def record_lines(path):
    with open(path, "rb") as f:
        lines = f.read().splitlines()
    for line in lines:
        json.loads(line)
    return len(lines)


def left_behind(folder):
    ignored = {"ports", "registry", "devsim.log", "service.log"}
    names = [n for n in os.listdir(folder) if n not in ignored]
    names += os.listdir(os.path.join(folder, "ports"))
    return len(names)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--updates", type=int, default=500)
    parser.add_argument("--every", type=int, default=50)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--devsim", required=True)
    parser.add_argument("--image", required=True)
    parser.add_argument("--folder", required=True)
    args = parser.parse_args()
    args.record = os.path.join(args.folder, "service.log")
    env = dict(os.environ)
    samples = []
    for n in range(1, args.updates + 1):
        rss = one_update(args, env, n)
        if n == 1 or n % args.every == 0 or n == args.updates:
            lines = record_lines(args.record)
            files = left_behind(args.folder)
            samples.append((n, rss, files))
            print(f"soak program: {n:4d} updates  peak rss {rss:6d} kB  files left {files}  "
                  f"record lines {lines}", flush=True)
            if lines != n:
                raise SystemExit(f"soak: {lines} record lines after {n} updates")
    (n0, rss0, files0), (n1, rss1, files1) = samples[0], samples[-1]
    print(f"soak program: growth from update {n0} to {n1}: peak rss {rss1 - rss0:+d} kB "
          f"(allowed {RSS_ALLOWANCE_KB}), files left {files1 - files0:+d} (allowed 0)")
    return 0 if rss1 - rss0 <= RSS_ALLOWANCE_KB and files1 <= files0 else 1


if __name__ == "__main__":
    sys.exit(main())
