#!/usr/bin/env python3
"""Checks for the reference bootloader on the simulated CPU.

  line PORT TEXT SECONDS [--absent]   the CPU sends TEXT (or, with --absent, does not)
  identity PORT FAMILY                 the bootloader answers a search with its identity
  refuse PORT FAMILY ADDRESS...        frames addressed at each ADDRESS are answered 'N'
  memory DUMP IMAGE_HEX BOOT_HEX ...   program memory and EEPROM against the image
"""
import argparse
import os
import sys
import termios
import time
import tty

SEARCH = 0xC2
ENTER_PROGRAM = 0xCC
ACK = ord("K")
NAK = ord("N")
ROW = 64
EEPROM_BASE = 0xF00000


class Port:
    def __init__(self, path):
        self.fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        tty.setraw(self.fd)
        termios.tcflush(self.fd, termios.TCIOFLUSH)

    def send(self, data):
        os.write(self.fd, bytes(data))

    def read_for(self, seconds, until=None):
        got = b""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            try:
                got += os.read(self.fd, 4096)
            except (BlockingIOError, OSError):
                time.sleep(0.01)
            if until and until(got):
                break
        return got


def search(port, family):
    """Search bytes until the identity closes with 'K'; True when it names `family`."""
    for _ in range(40):
        port.send([SEARCH])
        got = port.read_for(0.15, lambda g: len(g) >= 6)
        at = got.find(b"V")
        if at >= 0 and len(got) >= at + 6:
            got += port.read_for(0.3)
            return got[at + 1] == 9 and got[at + 2] == family and got[at + 5] == ACK
    return False


def with_checksum(frame):
    return frame + [(-sum(frame)) & 0xFF]


def cmd_line(args):
    port = Port(args.port)
    want = args.text.encode()
    got = port.read_for(args.seconds, lambda g: want in g)
    seen = want in got
    if seen == args.absent:
        print("line check failed: %r %s; received %r" % (args.text, "seen" if seen else "not seen", got[-200:]))
        return 1
    return 0


def cmd_identity(args):
    if not search(Port(args.port), int(args.family, 0)):
        print("identity check failed: no identity from the bootloader")
        return 1
    return 0


def cmd_refuse(args):
    port = Port(args.port)
    if not search(port, int(args.family, 0)):
        print("refuse check failed: no identity")
        return 1
    port.send([ENTER_PROGRAM])
    if ACK not in port.read_for(2.0, lambda g: ACK in g):
        print("refuse check failed: no answer to the programming entry")
        return 1
    for text in args.address:
        address = int(text, 0)
        port.send(with_checksum([address >> 16 & 0xFF, address >> 8 & 0xFF, address & 0xFF, ROW] + [0x12] * ROW))
        answer = port.read_for(2.0, lambda g: g[-1:] in (b"K", b"N"))
        if answer[-1:] != b"N":
            print("refuse check failed: frame at 0x%X answered %r" % (address, answer))
            return 1
    return 0


def read_hex(path):
    memory = {}
    upper = 0
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line.startswith(":"):
                continue
            raw = bytes.fromhex(line[1:])
            count, address, kind = raw[0], raw[1] << 8 | raw[2], raw[3]
            data = raw[4:4 + count]
            if kind == 4:
                upper = (data[0] << 8 | data[1]) << 16
            elif kind == 0:
                for i, b in enumerate(data):
                    memory[upper + address + i] = b
    return memory


def cmd_memory(args):
    program = open(args.dump + ".program", "rb").read()
    eeprom = open(args.dump + ".eeprom", "rb").read()
    image = read_hex(args.image)
    boot = read_hex(args.boot)
    flash_end = len(program)
    boot_start = flash_end - 0x180
    fix_block = boot_start - ROW
    failures = []

    def expect(address, want, what):
        have = program[address]
        if have != want:
            failures.append("%s at 0x%04X: 0x%02X, expected 0x%02X" % (what, address, have, want))

    # The updater's jump to the bootloader: GOTO BOOT_START.
    word = boot_start // 2
    jump = [word & 0xFF, 0xEF, word >> 8 & 0xFF, 0xF0 | (word >> 16 & 0x0F)]
    for a in range(boot_start, flash_end):
        if a in boot:
            expect(a, boot[a], "bootloader byte")
    if args.bootloader_only:
        image = {}
    for i, b in enumerate(jump if image else []):
        expect(i, b, "reset vector")
    app = sorted(a for a in image if a < fix_block)
    for a in app:
        if a >= len(jump):
            expect(a, image[a], "application byte")
    entry = [image.get(i, 0xFF) for i in range(args.entry)] if image else []
    for i, b in enumerate(entry):
        expect(fix_block + ROW - args.entry + i, b, "entry code")
    for a, b in image.items():
        if a >= EEPROM_BASE and eeprom[a - EEPROM_BASE] != b:
            failures.append("EEPROM at %d: 0x%02X, expected 0x%02X" % (a - EEPROM_BASE, eeprom[a - EEPROM_BASE], b))
    for f in failures[:20]:
        print(f)
    if failures:
        print("%d memory differences" % len(failures))
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("line")
    p.add_argument("port")
    p.add_argument("text")
    p.add_argument("seconds", type=float)
    p.add_argument("--absent", action="store_true")
    p.set_defaults(run=cmd_line)
    p = sub.add_parser("identity")
    p.add_argument("port")
    p.add_argument("family")
    p.set_defaults(run=cmd_identity)
    p = sub.add_parser("refuse")
    p.add_argument("port")
    p.add_argument("family")
    p.add_argument("address", nargs="+")
    p.set_defaults(run=cmd_refuse)
    p = sub.add_parser("memory")
    p.add_argument("dump")
    p.add_argument("image")
    p.add_argument("boot")
    p.add_argument("--entry", type=int, default=4)
    p.add_argument("--bootloader-only", action="store_true",
                   help="only the bootloader's own area (after a programming entry the fix block is erased)")
    p.set_defaults(run=cmd_memory)
    args = parser.parse_args()
    return args.run(args)


if __name__ == "__main__":
    sys.exit(main())
