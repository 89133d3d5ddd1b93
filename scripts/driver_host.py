#!/usr/bin/env python3
"""The host's hands for the driver-test guest: follows the guest's console
and, on "HOST: unplug ft232" or "HOST: plug ft232", removes the FT232 from
the running QEMU or adds it back (QMP device_del / device_add). Runs until
QEMU goes away.

QEMU 7.2's FT232 model still takes bytes from its line after it has been
detached, and then crashes in usb_wakeup (seen in about one unplug in ten
during an update). So the device behind the line is paused, and what it
already sent is left to drain into the guest, before the unplug; it goes on
once the removal is complete. The guest sees a device that stops answering
for a moment and then an adapter that is gone, as a pulled cable gives.

usage: driver_host.py QMP-SOCKET CONSOLE-LOG FT232-DEVICE-SPEC DEVICE-SIDE-PID"""
import json
import os
import select
import signal
import socket
import sys
import time

POLL_S = 0.01
DRAIN_S = 0.2  # QEMU reads its line at once while the guest holds the port open


def log(text):
    print("%.3f %s" % (time.monotonic(), text), flush=True)


class Qmp:
    def __init__(self, path):
        for _ in range(3000):
            self.sock = socket.socket(socket.AF_UNIX)
            try:
                self.sock.connect(path)
                break
            except OSError:
                self.sock.close()
                time.sleep(POLL_S)
        else:
            raise SystemExit("no QMP socket at " + path)
        self.buffer = b""
        self.events = []
        self.read_message(None)  # the greeting
        self.command("qmp_capabilities")

    def read_message(self, seconds):
        """The next message, or None when none came in time."""
        deadline = None if seconds is None else time.monotonic() + seconds
        while b"\n" not in self.buffer:
            left = None if deadline is None else max(deadline - time.monotonic(), 0)
            if not select.select([self.sock], [], [], left)[0]:
                return None
            chunk = self.sock.recv(65536)
            if not chunk:
                raise SystemExit("QEMU went away")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line)

    def command(self, name, **arguments):
        self.sock.sendall(json.dumps({"execute": name, "arguments": arguments}).encode() + b"\n")
        while True:
            reply = self.read_message(None)
            if "event" in reply:
                self.events.append(reply)
                continue
            if "error" in reply:
                log("%s failed: %s" % (name, reply["error"].get("desc")))
            return reply

    def wait_event(self, name, device_id, seconds):
        """A removal ends when the guest let go; device_add must wait for it.
        The event is taken: the next removal waits for its own."""
        deadline = time.monotonic() + seconds
        while True:
            for event in self.events:
                if event["event"] == name and event.get("data", {}).get("device") == device_id:
                    self.events.remove(event)
                    return True
            message = self.read_message(max(deadline - time.monotonic(), 0))
            if message is None:
                return False
            if "event" in message:
                self.events.append(message)


def properties(spec):
    driver, *rest = spec.split(",")
    values = dict(item.split("=", 1) for item in rest)
    return driver, values


def main():
    qmp_path, console_path, spec = sys.argv[1:4]
    device_side = int(sys.argv[4])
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
                    os.kill(device_side, signal.SIGSTOP)
                    try:
                        time.sleep(DRAIN_S)
                        log("device_del " + device_id)
                        qmp.command("device_del", id=device_id)
                        log("deleted: %s" % qmp.wait_event("DEVICE_DELETED", device_id, 30))
                    finally:
                        os.kill(device_side, signal.SIGCONT)
                elif line == "HOST: plug ft232":
                    log("device_add " + spec)
                    qmp.command("device_add", driver=driver, **values)


if __name__ == "__main__":
    try:
        main()
    except (SystemExit, OSError, ValueError) as error:
        log("ended: %s" % error)
