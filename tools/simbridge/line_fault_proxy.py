#!/usr/bin/env python3
"""A serial line that loses or adds one byte, between the updater and the
simulated CPU's port.

  line_fault_proxy.py DEVICE PORT_MAP COM FAULT FRAME OFFSET

DEVICE is the bridge's pseudo-terminal; the proxy publishes its own as
PORT_MAP/COM for the updater. The host's frames are counted from the
programming entry byte (frame 0 is the first program row); in frame FRAME, at
byte OFFSET, the line does one FAULT, once:

  drop        the byte is lost
  insert=XX   the byte XX (hex) arrives before it
  silence     the byte and the rest of that frame are lost

Everything else passes unchanged, both ways. Prints "fault done" when the
fault has happened.
"""
import os
import pty
import select
import signal
import sys
import time
import tty

ENTER_PROGRAM = 0xCC
HEADER = 4  # address bytes 23-16, 15-8, 7-0, then the length


class FrameCounter:
    """Follows the host's frames from the entry byte on, until the fault."""

    def __init__(self):
        self.programming = False
        self.frame = 0
        self.at = 0  # bytes of the current frame seen
        self.length = 0

    def next(self, byte):
        """The (frame, offset) of `byte`, or None before programming mode."""
        if not self.programming:
            self.programming = byte == ENTER_PROGRAM
            return None
        position = (self.frame, self.at)
        if self.at == HEADER - 1:
            self.length = byte or 256
        self.at += 1
        if self.at == HEADER + self.length + 1:
            self.frame, self.at = self.frame + 1, 0
        return position


class Fault:
    def __init__(self, kind, frame, offset):
        self.kind, self.frame, self.offset = kind, frame, offset
        self.counter = FrameCounter()
        self.done = False
        self.silent = False

    def apply(self, byte):
        """The bytes that go on to the device instead of `byte`."""
        position = self.counter.next(byte)
        if self.silent:
            if position is not None and position[0] == self.frame:
                return b""
            self.silent = False
        if self.done or position != (self.frame, self.offset):
            return bytes([byte])
        self.done = True
        print("fault done: %s in frame %d at byte %d" % (self.kind, self.frame, self.offset), flush=True)
        if self.kind == "drop":
            return b""
        if self.kind == "silence":
            self.silent = True
            return b""
        return bytes([int(self.kind.split("=")[1], 16), byte])


def main():
    device_path, port_map, com, kind, frame, offset = sys.argv[1:7]
    fault = Fault(kind, int(frame), int(offset))
    device = os.open(device_path, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(device)
    host, slave = pty.openpty()
    tty.setraw(slave)
    link = os.path.join(port_map, com)
    if os.path.lexists(link):
        os.unlink(link)
    os.symlink(os.ttyname(slave), link)
    os.close(slave)  # the updater refuses a port another process holds
    try:
        while True:
            ready, _, _ = select.select([host, device], [], [])
            if device in ready:
                data = os.read(device, 4096)
                try:
                    os.write(host, data)
                except OSError:
                    pass  # nobody on the other side: lost, as on a cable
            if host in ready:
                try:
                    data = os.read(host, 4096)
                except OSError:  # EIO until the updater opens the port
                    time.sleep(0.01)
                    continue
                os.write(device, b"".join(fault.apply(b) for b in data))
    finally:
        os.unlink(link)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))  # the link goes with it
    main()
