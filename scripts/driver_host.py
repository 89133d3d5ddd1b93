#!/usr/bin/env python3
"""The host's hands for the driver-test guest: follows the guest's console
and, on "HOST: unplug ft232" or "HOST: plug ft232", removes the FT232 from
the running QEMU or adds it back (QMP device_del / device_add). Runs until
QEMU goes away.

usage: driver_host.py QMP-SOCKET CONSOLE-LOG FT232-DEVICE-SPEC"""
import json
import socket
import sys
import time

POLL_S = 0.01


def log(text):
    print("%.3f %s" % (time.monotonic(), text), flush=True)


class Qmp:
    def __init__(self, path):
        for _ in range(3000):
            try:
                self.sock = socket.socket(socket.AF_UNIX)
                self.sock.connect(path)
                break
            except OSError:
                self.sock.close()
                time.sleep(POLL_S)
        else:
            raise SystemExit("no QMP socket at " + path)
        self.reader = self.sock.makefile("r")
        self.events = []
        self.reader.readline()  # the greeting
        self.command("qmp_capabilities")

    def command(self, name, **arguments):
        self.sock.sendall(json.dumps({"execute": name, "arguments": arguments}).encode() + b"\n")
        while True:
            line = self.reader.readline()
            if not line:
                raise SystemExit("QEMU went away")
            reply = json.loads(line)
            if "event" in reply:
                self.events.append(reply)
                continue
            if "error" in reply:
                log("%s failed: %s" % (name, reply["error"].get("desc")))
            return reply

    def wait_event(self, name, device_id, seconds):
        """The removal ends when the guest let go; device_add must wait for it."""
        self.sock.settimeout(POLL_S)
        deadline = time.monotonic() + seconds
        try:
            while time.monotonic() < deadline:
                if any(e["event"] == name and e.get("data", {}).get("device") == device_id
                       for e in self.events):
                    return True
                try:
                    line = self.reader.readline()
                except (socket.timeout, OSError):
                    continue
                if not line:
                    return False
                reply = json.loads(line)
                if "event" in reply:
                    self.events.append(reply)
            return False
        finally:
            self.sock.settimeout(None)


def properties(spec):
    driver, *rest = spec.split(",")
    values = dict(item.split("=", 1) for item in rest)
    return driver, values


def main():
    qmp_path, console_path, spec = sys.argv[1:4]
    driver, values = properties(spec)
    device_id = values["id"]
    qmp = Qmp(qmp_path)
    log("QMP ready")
    with open(console_path, "rb") as console:
        pending = b""
        while True:
            chunk = console.read()
            if not chunk:
                time.sleep(POLL_S)
                continue
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for raw in lines:
                line = raw.decode(errors="replace").strip()
                if line == "HOST: unplug ft232":
                    log("device_del " + device_id)
                    qmp.command("device_del", id=device_id)
                    log("deleted: %s" % qmp.wait_event("DEVICE_DELETED", device_id, 30))
                elif line == "HOST: plug ft232":
                    log("device_add " + spec)
                    qmp.command("device_add", driver=driver, **values)


if __name__ == "__main__":
    try:
        main()
    except (SystemExit, OSError, ValueError) as error:
        log("ended: %s" % error)
