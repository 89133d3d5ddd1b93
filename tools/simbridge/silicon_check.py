#!/usr/bin/env python3
"""Checks for the reference bootloader on the simulated CPU.

  line PORT TEXT SECONDS [--absent]   the CPU sends TEXT (or, with --absent, does not)
     [--chatter]                       ... while a host sends a non-search byte every 20 ms
  identity PORT FAMILY                 the bootloader answers a search with its identity
  refuse PORT FAMILY ADDRESS...        frames addressed at each ADDRESS are answered 'N'
  eeprom-length PORT FAMILY            EEPROM frames of length 0 and 2 are answered 'N'
  brown-out BOOT_HEX PART              the configuration asks for a brown-out reset at the
                                       part's highest level (4.5 V on the 2x8, 3.0 V on the K80)
  memory DUMP IMAGE_HEX BOOT_HEX ...   program memory and EEPROM against the image
  outcome DUMP IMAGE_HEX BOOT_HEX      after an update: "new image", "bootloader" or "mixed"
  old-image OUT IMAGE_HEX BOOT_HEX     a chip holding another application than the image
  power-cycle OUT DUMP BOOT_HEX        a HEX file of dumped memories, to start gpsim afresh
  frames IMAGE_HEX                     the program rows and EEPROM bytes an update sends
  eeprom-pages PORT FAMILY COUNT       EEPROM frames for bytes 0 to COUNT-1, in order, all taken
  eeprom DUMP COUNT                    the dumped EEPROM holds what eeprom-pages sent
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
EEPROM_FRAME = 0x40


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
    got = b""
    end = time.monotonic() + args.seconds
    while want not in got and time.monotonic() < end:
        if args.chatter:
            port.send([0x00])
        got += port.read_for(0.02, lambda g: want in g)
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


def refused(port, family, check, frames):
    """One entry into programming mode: each (what, frame) must be answered 'N'."""
    if not search(port, family):
        print("%s check failed: no identity" % check)
        return False
    port.send([ENTER_PROGRAM])
    if ACK not in port.read_for(2.0, lambda g: ACK in g):
        print("%s check failed: no answer to the programming entry" % check)
        return False
    for what, frame in frames:
        port.send(with_checksum(frame))
        answer = port.read_for(2.0, lambda g: g[-1:] in (b"K", b"N"))
        if answer[-1:] != b"N":
            print("%s check failed: %s answered %r" % (check, what, answer))
            return False
    return True


def cmd_refuse(args):
    rows = [("row at 0x%X" % a, [a >> 16 & 0xFF, a >> 8 & 0xFF, a & 0xFF, ROW] + [0x12] * ROW)
            for a in (int(text, 0) for text in args.address)]
    return 0 if refused(Port(args.port), int(args.family, 0), "refuse", rows) else 1


def cmd_eeprom_length(args):
    """An entry of its own, so that no refused row can stand in for it.
    One EEPROM byte is 0x40, index, byte, length 1, one ignored data byte;
    length 0 would also be refused by the stall on the 256 bytes it asks for,
    length 2 only by the length check."""
    frames = [("EEPROM frame of length %d" % n, [EEPROM_FRAME, 0, 0x55, n] + [0] * n) for n in (2, 0)]
    return 0 if refused(Port(args.port), int(args.family, 0), "EEPROM length", frames) else 1


def cmd_rewrite(args):
    """Row 0 written with 0x0F bytes, then after a new programming-mode entry with
    0xF0: on flash that only clears bits, a loader that skips the erase
    leaves 0x00 there (the memory check after it sees that)."""
    port = Port(args.port)
    key = int(args.key, 0) & 0xFF  # the scrambling key of a block at address 0
    for plain in (0x0F, 0xF0):
        if not search(port, int(args.family, 0)):
            print("rewrite failed: no identity")
            return 1
        port.send([ENTER_PROGRAM])
        port.read_for(2.0, lambda g: ACK in g)
        port.send(with_checksum([0, 0, 0, ROW] + [plain ^ key] * ROW))
        answer = port.read_for(2.0, lambda g: g[-1:] in (b"K", b"N"))
        if answer[-1:] != b"K":
            print("rewrite failed: row 0 answered %r" % answer)
            return 1
        time.sleep(2.0)  # a quiet line ends programming mode
    return 0


def cmd_past_fix(args):
    """Row 0 and the fix block taken (erased bytes), then a frame at the
    bootloader's first row, the row that follows the fix block: refused."""
    port = Port(args.port)
    key = int(args.key, 0)
    if not search(port, int(args.family, 0)):
        print("past-fix check failed: no identity")
        return 1
    port.send([ENTER_PROGRAM])
    port.read_for(2.0, lambda g: ACK in g)
    for address, want in ((0, b"K"), (int(args.fix, 0), b"K"), (int(args.fix, 0) + ROW, b"N")):
        plain_ff = [0xFF ^ ((address + key) & 0xFF)] * ROW
        port.send(with_checksum([address >> 16 & 0xFF, address >> 8 & 0xFF, address & 0xFF, ROW] + plain_ff))
        answer = port.read_for(2.0, lambda g: g[-1:] in (b"K", b"N"))
        if answer[-1:] != want:
            print("past-fix check failed: frame at 0x%X answered %r, expected %r" % (address, answer, want))
            return 1
    time.sleep(2.0)  # a quiet line ends programming mode
    return 0


def eeprom_pattern(index):
    """A byte per EEPROM address that differs from the byte 256 below it, so
    a loader that never leaves the first page shows."""
    return (index * 37 + (index >> 8) * 101 + 11) & 0xFF


def cmd_eeprom_pages(args):
    """An EEPROM frame carries only the low address byte: past 0xFF the
    loader itself must go on to the next page."""
    port = Port(args.port)
    if not search(port, int(args.family, 0)):
        print("eeprom-pages failed: no identity")
        return 1
    port.send([ENTER_PROGRAM])
    port.read_for(2.0, lambda g: ACK in g)
    for index in range(args.count):
        port.send(with_checksum([EEPROM_FRAME, index & 0xFF, eeprom_pattern(index), 1, 0]))
        answer = port.read_for(2.0, lambda g: g[-1:] in (b"K", b"N"))
        if answer[-1:] != b"K":
            print("eeprom-pages failed: the frame for byte %d answered %r" % (index, answer))
            return 1
    time.sleep(2.0)  # a quiet line ends programming mode
    return 0


def cmd_eeprom(args):
    eeprom = open(args.dump + ".eeprom", "rb").read()
    wrong = [i for i in range(args.count) if eeprom[i] != eeprom_pattern(i)]
    for i in wrong[:10]:
        print("EEPROM at %d: 0x%02X, expected 0x%02X" % (i, eeprom[i], eeprom_pattern(i)))
    if wrong:
        print("%d EEPROM bytes differ" % len(wrong))
        return 1
    return 0


def cmd_row(args):
    program = open(args.dump + ".program", "rb").read()
    want = int(args.value, 0)
    if set(program[:ROW]) != {want}:
        print("row 0 holds %s, expected 0x%02X throughout" % (program[:ROW].hex(), want))
        return 1
    return 0


# CONFIG2L: (mask, value) for a brown-out reset at the part's highest level.
BROWN_OUT = {
    "2x8": (0x0E, 0x02),  # BOREN set, BORV 00: 4.5 V
    "k80": (0x1E, 0x06),  # BOREN 11 (in hardware), BORV 00: 3.0 V
}


def cmd_brown_out(args):
    config2l = read_hex(args.boot).get(0x300002, 0xFF)
    mask, want = BROWN_OUT["k80" if args.part.endswith("k80") else "2x8"]
    if config2l & mask != want:
        print("brown-out check failed: CONFIG2L is 0x%02X" % config2l)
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
    fix_block, boot_start = boot_area(program)
    failures = []

    def expect(address, want, what):
        have = program[address]
        if have != want:
            failures.append("%s at 0x%04X: 0x%02X, expected 0x%02X" % (what, address, have, want))

    jump = goto(boot_start)  # the updater's jump to the bootloader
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
    if getattr(args, "blank_rest", False) and image:  # outcome reuses this without the option
        # Between and after the image's rows and in the fix block's filler
        # only erased flash: a last block padded wrongly shows here.
        written = set(range(len(jump))) | set(app) | set(range(fix_block + ROW - args.entry, fix_block + ROW))
        for a in range(fix_block + ROW):
            if a not in written:
                expect(a, 0xFF, "blank byte")
    if getattr(args, "config_from", None):
        before = open(args.config_from, "rb").read()
        after = open(args.dump + ".config", "rb").read()
        for i, (was, now) in enumerate(zip(before, after)):
            if was != now:
                failures.append("configuration byte 0x%06X: 0x%02X, was 0x%02X" % (0x300000 + i, now, was))
    for a, b in image.items():
        if a >= EEPROM_BASE and eeprom[a - EEPROM_BASE] != b:
            failures.append("EEPROM at %d: 0x%02X, expected 0x%02X" % (a - EEPROM_BASE, eeprom[a - EEPROM_BASE], b))
    for f in failures[:20]:
        print(f)
    if failures:
        print("%d memory differences" % len(failures))
        return 1
    return 0


def goto(target):
    """The PIC18 GOTO to a byte address, as it lies in memory."""
    word = target // 2
    return [word & 0xFF, 0xEF, word >> 8 & 0xFF, 0xF0 | (word >> 16 & 0x0F)]


def boot_area(program):
    """(fix block, bootloader start) for a dump of the whole program memory."""
    boot_start = len(program) - 0x180
    return boot_start - ROW, boot_start


def cmd_outcome(args):
    """With the fix block erased the chip stays in its bootloader; with it
    written, the whole image must be there. Anything else is a mixed image."""
    program = open(args.dump + ".program", "rb").read()
    fix_block, _ = boot_area(program)
    # gpsim 0.31 erases a row to 0x00 bytes, silicon to 0xFF: NOPs either way.
    if set(program[fix_block:fix_block + ROW]) in ({0x00}, {0xFF}):
        print("bootloader")
        return 0
    args.bootloader_only = False
    if cmd_memory(args) == 0:
        print("new image")
        return 0
    print("mixed")
    return 1


def write_hex(path, memory):
    """Intel HEX of {address: byte}: runs of up to 16 bytes in aligned lines."""
    lines, upper, run = [], None, []
    for address in sorted(memory) + [None]:
        if run and (address is None or address != run[-1] + 1 or address % 16 == 0):
            if run[0] >> 16 != upper:
                upper = run[0] >> 16
                lines.append(record(0, 4, [upper >> 8, upper & 0xFF]))
            lines.append(record(run[0] & 0xFFFF, 0, [memory[a] for a in run]))
            run = []
        if address is not None:
            run.append(address)
    lines.append(":00000001FF")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def record(address, kind, data):
    raw = [len(data), address >> 8, address & 0xFF, kind] + list(data)
    return ":" + bytes(raw + [(-sum(raw)) & 0xFF]).hex().upper()


def cmd_old_image(args):
    """Every byte the image covers complemented, so that any row an update
    leaves unwritten differs; the reset vector leads to the bootloader and the
    fix block is erased, as after an earlier update."""
    boot = read_hex(args.boot)
    memory = {a: b ^ 0xFF for a, b in read_hex(args.image).items() if a < 0x200000 or a >= EEPROM_BASE}
    memory.update(enumerate(goto(min(a for a in boot if a < 0x200000))))
    memory.update(boot)
    write_hex(args.out, memory)
    return 0


def cmd_frames(args):
    image = read_hex(args.image)
    program = [a for a in image if a < 0x200000]
    print((max(program) + ROW) // ROW, sum(1 for a in image if a >= EEPROM_BASE))
    return 0


def cmd_power_cycle(args):
    program = open(args.dump + ".program", "rb").read()
    eeprom = open(args.dump + ".eeprom", "rb").read()
    memory = dict(enumerate(program))  # whole words: gpsim fills a missing half with 0x3F
    memory.update((EEPROM_BASE + i, b) for i, b in enumerate(eeprom))
    memory.update((a, b) for a, b in read_hex(args.boot).items() if a >= 0x200000)  # configuration
    write_hex(args.out, memory)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("line")
    p.add_argument("port")
    p.add_argument("text")
    p.add_argument("seconds", type=float)
    p.add_argument("--absent", action="store_true")
    p.add_argument("--chatter", action="store_true")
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
    p = sub.add_parser("eeprom-length")
    p.add_argument("port")
    p.add_argument("family")
    p.set_defaults(run=cmd_eeprom_length)
    p = sub.add_parser("rewrite")
    p.add_argument("port")
    p.add_argument("family")
    p.add_argument("key")
    p.set_defaults(run=cmd_rewrite)
    p = sub.add_parser("past-fix")
    p.add_argument("port")
    p.add_argument("family")
    p.add_argument("key")
    p.add_argument("fix")
    p.set_defaults(run=cmd_past_fix)
    p = sub.add_parser("row")
    p.add_argument("dump")
    p.add_argument("value")
    p.set_defaults(run=cmd_row)
    p = sub.add_parser("brown-out")
    p.add_argument("boot")
    p.add_argument("part")
    p.set_defaults(run=cmd_brown_out)
    p = sub.add_parser("memory")
    p.add_argument("dump")
    p.add_argument("image")
    p.add_argument("boot")
    p.add_argument("--entry", type=int, default=4)
    p.add_argument("--blank-rest", action="store_true", help="every other byte below the bootloader erased")
    p.add_argument("--config-from", help="a .config dump the configuration bytes must still equal")
    p.add_argument("--bootloader-only", action="store_true",
                   help="only the bootloader's own area (after a programming entry the fix block is erased)")
    p.set_defaults(run=cmd_memory)
    p = sub.add_parser("outcome")
    p.add_argument("dump")
    p.add_argument("image")
    p.add_argument("boot")
    p.add_argument("--entry", type=int, default=4)
    p.set_defaults(run=cmd_outcome)
    p = sub.add_parser("old-image")
    p.add_argument("out")
    p.add_argument("image")
    p.add_argument("boot")
    p.set_defaults(run=cmd_old_image)
    p = sub.add_parser("frames")
    p.add_argument("image")
    p.set_defaults(run=cmd_frames)
    p = sub.add_parser("power-cycle")
    p.add_argument("out")
    p.add_argument("dump")
    p.add_argument("boot")
    p.set_defaults(run=cmd_power_cycle)
    p = sub.add_parser("eeprom-pages")
    p.add_argument("port")
    p.add_argument("family")
    p.add_argument("count", type=int)
    p.set_defaults(run=cmd_eeprom_pages)
    p = sub.add_parser("eeprom")
    p.add_argument("dump")
    p.add_argument("count", type=int)
    p.set_defaults(run=cmd_eeprom)
    args = parser.parse_args()
    return args.run(args)


if __name__ == "__main__":
    sys.exit(main())
