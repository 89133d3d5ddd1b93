#!/usr/bin/env python3
"""A loopback serial line for the Windows tests under Wine.

Opens a pseudo-terminal, points a Wine COM link (dosdevices/comN) at its
slave side and sends every byte that arrives back where it came from, so a
Windows program that writes to COMN reads the same bytes back. Ends after
--lifetime seconds, on SIGTERM, or when the parent process goes away.
"""
import argparse
import os
import select
import signal
import sys
import time
import tty


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--link", required=True, help="dosdevices/comN link to create")
    parser.add_argument("--lifetime", type=float, default=900.0)
    args = parser.parse_args()

    master, slave = os.openpty()
    # Raw, so the line discipline neither echoes nor waits for line ends.
    tty.setraw(slave)
    slave_path = os.ttyname(slave)
    tmp_link = args.link + ".tmp"
    if os.path.lexists(tmp_link):
        os.unlink(tmp_link)
    os.symlink(slave_path, tmp_link)
    os.replace(tmp_link, args.link)  # the link appears only once it is usable

    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(True))
    parent = os.getppid()
    deadline = time.monotonic() + args.lifetime
    try:
        # The slave side stays open here, so the master never sees a hang-up
        # between two test programs.
        while not stop and time.monotonic() < deadline and os.getppid() == parent:
            ready, _, _ = select.select([master], [], [], 0.2)
            if not ready:
                continue
            try:
                data = os.read(master, 4096)
            except OSError:
                time.sleep(0.05)
                continue
            view = memoryview(data)
            while view:
                view = view[os.write(master, view):]
    finally:
        if os.path.islink(args.link) and os.readlink(args.link) == slave_path:
            os.unlink(args.link)
    return 0


if __name__ == "__main__":
    sys.exit(main())
