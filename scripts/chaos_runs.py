#!/usr/bin/env python3
"""Updates against the simulated device while libfiu fails operating-system
calls of the updater at random, or a stop signal (SIGTERM, SIGHUP) reaches it
at a moment drawn from the seed (a line of its output). Called by scripts/chaos-tests.

Every run must end within its bound; a success (exit 0, or code 0 in the
service record) only with the device's memory equal to the image; any other
end with a non-zero code; never a crash, a sanitizer report or a log line that
does not parse. Prints the seeds of the runs that break a rule, and a table.
"""
import argparse
import json
import os
import random
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import time
from collections import Counter, defaultdict

# The tally slots of tests/chaos/tty_fail_points.c, in its order.
TALLY_POINTS = [
    "read", "write", "poll", "open", "fsync", "ioctl", "tcgetattr", "tcsetattr",
    "tcflush", "tcdrain", "read/reduce", "write/reduce", "other",
]

TTY_POINTS = ["posix/io/tty/" + n for n in ("ioctl", "tcgetattr", "tcsetattr", "tcflush", "tcdrain")]

# name -> the failure points it enables; each run draws one probability of the
# scenario's list by its seed, so that low rates still let some runs succeed.
SCENARIOS = {
    "read": (["posix/io/rw/read"], [0.0005, 0.005, 0.05]),
    "write": (["posix/io/rw/write"], [0.0005, 0.005, 0.05]),
    "short-io": (["posix/io/rw/read/reduce", "posix/io/rw/write/reduce"], [0.002, 0.02, 0.2]),
    "poll": (["posix/io/net/poll"], [0.0005, 0.005, 0.05]),
    "ioctl": (TTY_POINTS, [0.005, 0.05, 0.3]),
    "open": (["posix/io/oc/open"], [0.2, 0.5, 0.9]),
    # fsync is the log's own call: its failures reach the service record alone.
    "log": (["posix/io/sync/fsync"], [0.3, 0.6, 0.9]),
    "all": (["posix/io/rw/read", "posix/io/rw/write", "posix/io/net/poll", "posix/io/oc/open",
             "posix/io/sync/fsync"] + TTY_POINTS, [0.0002, 0.002, 0.01]),
}

# name -> the signal sent to the updater at a moment drawn from the seed: a
# service stop or `timeout`, a closed terminal or dropped ssh session.
# The moment is the k-th line of --json output, so that it falls inside the
# run however fast the build is: a one-port update prints about 450 lines.
SIGNALS = {"sigterm": signal.SIGTERM, "sighup": signal.SIGHUP}
LINES_PER_PORT = 450

EXIT_KINDS = {0: "success", 1: "unexpected", 2: "port", 3: "no device", 4: "user abort",
              5: "refused", 6: "transfer", 64: "usage"}
SANITIZER = re.compile(rb"(ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer)")
COM_BASE = 200


class Run:
    def __init__(self, scenario, ports, seed, probability):
        self.scenario, self.ports, self.seed, self.probability = scenario, ports, seed, probability
        self.kind = "?"
        self.faults = Counter()
        self.problems = []


def fiu_seed(seed):
    # libfiu's first draws from nearby small seeds lie close together: spread them.
    return seed * 2654435761 % 2**31


def fiu_commands(scenario, probability):
    if scenario in SIGNALS:
        return []
    points, _ = SCENARIOS[scenario]
    commands = []
    for point in points:
        commands += ["-c", f"enable_random name={point},probability={probability}"]
    return commands


def start_devices(args, env, count, folder):
    devices = []
    for i in range(count):
        out = open(os.path.join(folder, f"devsim{i}.log"), "w+b")
        proc = subprocess.Popen(
            [args.devsim, "--family", "0x48", "--version", "9", "--board", "2", "--prep", "1",
             "--hex", args.image, "--com", str(COM_BASE + i), "--exit-after-programming"],
            stdout=out, stderr=subprocess.STDOUT, env=env, start_new_session=True)
        devices.append((proc, out))
    deadline = time.monotonic() + 10
    for proc, out in devices:
        while not read_file(out).startswith(b"devsim: COM"):
            if proc.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the simulated device did not start: " + read_file(out).decode(errors="replace"))
            time.sleep(0.02)
    return devices


def read_file(handle):
    handle.flush()
    handle.seek(0)
    return handle.read()


def stop_devices(devices, grace):
    """Lets each device end by itself within `grace` seconds, then stops it;
    returns each device's output (its memory check at the end)."""
    deadline = time.monotonic() + grace
    texts = []
    for proc, out in devices:
        try:
            proc.wait(max(0.0, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
        texts.append(read_file(out))
        out.close()
    return texts


def read_lines(stream, count, deadline):
    """What the stream gives until `count` lines have come (or it ends, or the
    deadline passes). Read from the descriptor itself, as communicate() goes
    on to: a buffered read would keep bytes that communicate() never sees."""
    data = b""
    fd = stream.fileno()
    while data.count(b"\n") < count:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        data += chunk
    return data


def read_tally(path):
    try:
        data = open(path, "rb").read()
    except OSError:
        return Counter()
    values = struct.unpack(f"{len(data) // 8}Q", data[: len(data) // 8 * 8])
    return Counter({name: v for name, v in zip(TALLY_POINTS, values) if v})


def check_log(path, run):
    """Every line of the service record parses as one JSON object; returns the
    records of this run (the lines added since `run.log_start`)."""
    records = []
    with open(path, "rb") as f:
        f.seek(run.log_start)
        data = f.read()
    if data and not data.endswith(b"\n"):
        run.problems.append("log: the last line has no newline")
    for line in data.splitlines():
        try:
            value = json.loads(line)
        except ValueError:
            run.problems.append(f"log: a line does not parse: {line[:120]!r}")
            continue
        if not isinstance(value, dict):
            run.problems.append(f"log: a line is not an object: {line[:120]!r}")
            continue
        records.append(value)
    return records


def check_json_output(stdout, run, write_faults):
    # With write faults the updater's own output may lose lines; with none,
    # every line of --json must parse and the last must be the exit event.
    if write_faults:
        return
    lines = stdout.splitlines()
    for line in lines:
        try:
            json.loads(line)
        except ValueError:
            run.problems.append(f"--json: a line does not parse: {line[:120]!r}")
    if not lines or b'"exit"' not in lines[-1]:
        run.problems.append("--json: no exit event at the end")


def one_run(args, run, folder, log_path):
    env = dict(os.environ)
    env.update(XDG_RUNTIME_DIR=folder, ORVANEL_PORT_MAP=os.path.join(folder, "ports"),
               ORVANEL_CONFIG_ROOT=os.path.join(folder, "registry"))
    os.makedirs(env["ORVANEL_PORT_MAP"], exist_ok=True)
    devices = start_devices(args, env, run.ports, folder)
    tally = os.path.join(folder, "tally")
    ports = ",".join(f"COM{COM_BASE + i}" for i in range(run.ports))
    cli_env = dict(env, FIU_PRNG_SEED=str(fiu_seed(run.seed)), CHAOS_FAULT_TALLY=tally)
    # fiu-run puts "<-l value>/fiu_run_preload.so" in LD_PRELOAD: a value of
    # "<our library> <libfiu's folder>" preloads ours in front of libfiu's.
    command = (["fiu-run", "-x", "-f", "", "-l", f"{args.preload} {args.fiu_lib}"]
               + fiu_commands(run.scenario, run.probability)
               + [args.cli, "--port", ports, "--json", "--log", log_path])
    run.log_start = os.path.getsize(log_path) if os.path.exists(log_path) else 0
    started = time.monotonic()
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=cli_env,
                            start_new_session=True)
    try:
        head = b""
        if run.scenario in SIGNALS:
            head = read_lines(proc.stdout, run.moment, started + args.bound)
            if proc.poll() is None:
                proc.send_signal(SIGNALS[run.scenario])
        stdout, stderr = proc.communicate(timeout=max(1.0, started + args.bound - time.monotonic()))
        stdout = head + stdout
        rc = proc.returncode
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        stdout, stderr = proc.communicate()
        rc = None
    run.seconds = time.monotonic() - started
    run.stderr = stderr
    texts = stop_devices(devices, grace=2.0)
    run.faults = read_tally(tally)

    if rc is None:
        run.kind = "hang"
        run.problems.append(f"no end within {args.bound} s")
    elif rc < 0 or rc > 128:
        run.kind = "crash"
        run.problems.append(f"ended by signal {-rc if rc < 0 else rc - 128}")
    else:
        run.kind = EXIT_KINDS.get(rc, f"code {rc}")
    if SANITIZER.search(stderr):
        run.kind = "sanitizer"
        run.problems.append("sanitizer report: " + SANITIZER.search(stderr).group(0).decode())
    if rc == 1:
        run.problems.append("exit 1: an end no rule knows")
    if run.scenario in SIGNALS and rc not in (0, 4):
        run.problems.append(f"a stop signal ended the run with {rc}, not 0 (done before it) or 4")

    equal = [b"devsim: memory equals image" in t for t in texts]
    records = check_log(log_path, run) if os.path.exists(log_path) else []
    run.bad_success = 0
    if rc == 0 and not all(equal):
        run.bad_success += 1
        run.problems.append("exit 0 while a device's memory differs from the image")
    for record in records:
        port = record.get("port", "")
        index = int(port[3:]) - COM_BASE if port.startswith("COM") and port[3:].isdigit() else -1
        if record.get("code") == 0 and 0 <= index < len(equal) and not equal[index]:
            run.bad_success += 1
            run.problems.append(f"{port} recorded as success while its memory differs")
    if rc == 64:
        return  # refused before any run (the log could not be opened): nothing to record
    write_faults = run.faults["write"] + run.faults["write/reduce"] > 0
    check_json_output(stdout, run, write_faults)
    if len(records) > run.ports:
        run.problems.append(f"log: {len(records)} lines for {run.ports} port(s)")
    if run.scenario in SIGNALS and len(records) != run.ports:
        run.problems.append(f"log: {len(records)} lines for {run.ports} port(s) stopped by a signal")
    # A record that could not be appended or forced to disk (a message naming
    # the log on standard error) is reported as an event of its own too.
    log_failed = len(records) < run.ports or log_path.encode() in stderr
    if log_failed and not write_faults and b'"kind":"log_failure"' not in stdout:
        run.problems.append("log: an append failed and no log_failure event reported it")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--devsim", required=True)
    parser.add_argument("--image", required=True)
    parser.add_argument("--preload", required=True)
    parser.add_argument("--fiu-lib", default="/usr/lib/fiu")
    parser.add_argument("--seeds", type=int, default=3, help="seeds per scenario and port count")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--bound", type=float, default=60.0, help="seconds one run may take")
    parser.add_argument("--only", default="", help="scenario names, comma-separated")
    parser.add_argument("--ports", default="1,4")
    args = parser.parse_args()

    names = [n for n in args.only.split(",") if n] or list(SCENARIOS) + list(SIGNALS)
    port_counts = [int(n) for n in args.ports.split(",")]
    runs = []
    with tempfile.TemporaryDirectory(prefix="orvanel-chaos.") as root:
        for name in names:
            for ports in port_counts:
                log_path = os.path.join(root, f"{name}-{ports}.log")
                for k in range(args.seeds):
                    seed = args.first_seed + k
                    rates = SCENARIOS[name][1] if name in SCENARIOS else [0.0]
                    run = Run(name, ports, seed, rates[seed % len(rates)])
                    run.moment = random.Random(f"{name}-{ports}-{seed}").randint(1, LINES_PER_PORT * ports)
                    folder = tempfile.mkdtemp(dir=root)
                    one_run(args, run, folder, log_path)
                    runs.append(run)
                    mark = "FAIL" if run.problems else "ok"
                    what = f"at line {run.moment}" if name in SIGNALS else f"p={run.probability}"
                    print(f"chaos: {mark} {name} ports={ports} seed={seed} {what} "
                          f"-> {run.kind} in {run.seconds:.1f} s, faults {sum(run.faults.values())}",
                          flush=True)
                    for problem in run.problems:
                        print(f"chaos:   {problem}", flush=True)
                    if run.problems and run.stderr:
                        print("chaos:   stderr: " + run.stderr.decode(errors="replace")[-2000:], flush=True)
    print_table(runs)
    failed = [r for r in runs if r.problems]
    if failed:
        print("chaos: replay a failing run with: scripts/chaos-tests --only SCENARIO --ports N "
              "--first-seed SEED --seeds 1")
        for r in failed:
            print(f"chaos:   --only {r.scenario} --ports {r.ports} --first-seed {r.seed} --seeds 1")
        return 1
    return 0


def print_table(runs):
    kinds = sorted({r.kind for r in runs}, key=lambda k: (k != "success", k))
    groups = defaultdict(list)
    for r in runs:
        groups[(r.scenario, r.ports)].append(r)
    head = f"{'scenario':<10}{'ports':>6}{'runs':>6}{'faults':>8}" + "".join(f"{k:>12}" for k in kinds) + f"{'bad success':>13}{'broken':>8}"
    print()
    print(head)
    print("-" * len(head))
    total = Counter()
    for (name, ports), rs in groups.items():
        outcome = Counter(r.kind for r in rs)
        faults = sum(sum(r.faults.values()) for r in rs)
        bad = sum(r.bad_success for r in rs)
        broken = sum(1 for r in rs if r.problems)
        total.update(outcome)
        total["runs"] += len(rs)
        total["faults"] += faults
        total["bad"] += bad
        total["broken"] += broken
        print(f"{name:<10}{ports:>6}{len(rs):>6}{faults:>8}" + "".join(f"{outcome[k]:>12}" for k in kinds)
              + f"{bad:>13}{broken:>8}")
    print("-" * len(head))
    print(f"{'total':<10}{'':>6}{total['runs']:>6}{total['faults']:>8}" + "".join(f"{total[k]:>12}" for k in kinds)
          + f"{total['bad']:>13}{total['broken']:>8}")
    points = Counter()
    for r in runs:
        points.update(r.faults)
    print("faults by call: " + ", ".join(f"{k} {v}" for k, v in sorted(points.items())))


if __name__ == "__main__":
    sys.exit(main())
