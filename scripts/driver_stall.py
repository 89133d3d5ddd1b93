#!/usr/bin/env python3
"""A line whose far end stops reading, for QEMU's 16550 chardevs: prints the
path of a new pseudo-terminal and holds its other end.

usage: driver_stall.py                        never reads the line
       driver_stall.py DEVICE-PTY PASS-BYTES  relays the line to a simulated
           device until PASS-BYTES came from the updater, then never reads
           again and sends 'K' every 20 ms: each frame still looks answered,
           so the updater keeps writing into the stalled line until a write
           fails.

Runs until it is killed."""
import os
import pty
import select
import sys
import time
import tty

ACK = b"K"
ACK_EVERY_S = 0.02


def relay(line, device, pass_bytes):
    passed = 0
    next_ack = None
    while True:
        reading = [device] + ([line] if passed < pass_bytes else [])
        wait = None if next_ack is None else max(next_ack - time.monotonic(), 0)
        ready = select.select(reading, [], [], wait)[0]
        if line in ready:
            try:
                data = os.read(line, 4096)
            except OSError:  # no one has the line open (yet, or any more)
                time.sleep(ACK_EVERY_S)
                continue
            passed += len(data)
            os.write(device, data)
            if passed >= pass_bytes:
                next_ack = time.monotonic()
        if device in ready:
            try:
                os.write(line, os.read(device, 4096))
            except OSError:
                pass
        if next_ack is not None and time.monotonic() >= next_ack:
            try:
                os.write(line, ACK)
            except OSError:
                pass  # nobody takes the answers any more
            next_ack += ACK_EVERY_S


def main():
    line, slave = pty.openpty()
    tty.setraw(slave)
    print(os.ttyname(slave), flush=True)
    os.close(slave)
    if len(sys.argv) < 3:
        while True:
            time.sleep(600)
    device = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
    tty.setraw(device)
    os.set_blocking(line, False)
    relay(line, device, int(sys.argv[2]))


if __name__ == "__main__":
    main()
