#!/usr/bin/env python3
"""Checks the processor module inside gpsim.

  check_module.py MODULE_LIBRARY INC_DIR GPASM RULES_ASM

For the PIC18F26K80 and PIC18F25K80: every register address the module maps
must carry that register's name in gputils' p18f2xk80.inc (the one table we
wrote by hand, checked against one we did not) and the registers a bootloader
needs must be there. For those and the strict PIC18F258 and PIC18F248 (whose
register map is gpsim's): flash_rules.asm, assembled for the part's family,
must read back what the silicon gives.
"""
import os
import re
import subprocess
import sys
import tempfile

# Parts by family: the part flash_rules.asm is assembled for, the write
# block in bytes, and whether the register map is the module's own.
FAMILIES = [
    (("p18f26k80", "p18f25k80"), "p18f26k80", 64, True),
    (("p18f258s", "p18f248s"), "p18f258", 8, False),
]
# What the bootloader and the demo application touch.
NEEDED = {"EECON1", "EECON2", "EEDATA", "EEADR", "EEADRH", "RCSTA", "TXSTA1", "TXREG", "RCREG",
          "SPBRG", "SPBRGH1", "BAUDCON1", "PIR1", "TBLPTRL", "TABLAT", "TRISC", "LATC", "INTCON", "OSCCON"}
# RAM bytes flash_rules.asm leaves, with what the silicon gives for a write
# block of the given size.
RULES = [
    (0x10, lambda block: 0xFF, "a row reads 0xFF after its erase"),
    (0x11, lambda block: 0x30, "programming 0x3C over 0xF0 only clears bits"),
    (0x12, lambda block: block, "one write takes the block's holding registers (first byte)"),
    (0x13, lambda block: 2 * block - 1, "one write takes the block's holding registers (last byte)"),
    (0x14, lambda block: 0x00, "EECON1.WR reads 0 after a program-memory write"),
    (0x15, lambda block: 0x22, "data EEPROM reads back (through EEADRH on the K80)"),
]


def run_gpsim(library, part, hex_path, commands, env=None):
    script = "module library %s\nprocessor %s cpu\nload %s\n%s\nquit\n" % (library, part, hex_path, commands)
    with tempfile.NamedTemporaryFile("w", suffix=".stc", delete=False) as f:
        f.write(script)
    try:
        return subprocess.run(["gpsim", "-i", "-c", f.name], stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, errors="replace", timeout=120, env=env).stdout
    finally:
        os.unlink(f.name)


def inc_registers(path):
    names = {}
    pattern = re.compile(r"^(\w+)\s+EQU\s+H'0(F[0-9A-F]{2}|E[0-9A-F]{2})'", re.I)
    with open(path) as f:
        for line in f:
            m = pattern.match(line)
            if m:
                names.setdefault(int(m.group(2), 16), set()).add(m.group(1).upper())
    return names


def check_sfr_map(library, inc_dir, part, hex_path):
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        listing = os.path.join(tmp, "sfrs")
        run_gpsim(library, part, hex_path, "", dict(os.environ, ORVANEL_K80_SFR_LIST=listing))
        if not os.path.exists(listing):
            return ["%s: the module wrote no register list" % part]
        mapped = [(int(a, 16), n.upper()) for a, n in (line.split() for line in open(listing))]
    expected = inc_registers(os.path.join(inc_dir, part + ".inc"))
    for address, name in mapped:
        if name not in expected.get(address, set()):
            failures.append("%s: 0x%03X is %s in the module, %s in the .inc" %
                            (part, address, name, "/".join(sorted(expected.get(address, {"nothing"})))))
    missing = NEEDED - {name for _, name in mapped}
    if missing:
        failures.append("%s: registers missing: %s" % (part, ", ".join(sorted(missing))))
    return failures


def assemble(gpasm, source, part, directory):
    hex_path = os.path.join(directory, part + ".hex")
    subprocess.run([gpasm, "-q", "-p" + part[1:], "-o", hex_path, source], check=True, timeout=60)
    return hex_path


def check_flash_rules(library, part, hex_path, block):
    out = run_gpsim(library, part, hex_path, "break c 300000\nrun\ndump r")
    row = re.search(r"^0010:((?:\s+[0-9a-f-]{2}){16})", out, re.M)
    if not row:
        return ["%s: no RAM dump from gpsim" % part]
    ram = row.group(1).split()
    failures = []
    for address, expected, rule in RULES:
        want = expected(block)
        have = ram[address - 0x10]
        if have != "%02x" % want:
            failures.append("%s: %s: read 0x%s, silicon gives 0x%02X" % (part, rule, have, want))
    return failures


def main():
    library, inc_dir, gpasm, rules_asm = sys.argv[1:5]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for parts, asm_part, block, own_map in FAMILIES:
            rules_hex = assemble(gpasm, rules_asm, asm_part, tmp)
            for part in parts:
                if own_map:
                    failures += check_sfr_map(library, inc_dir, part, rules_hex)
                failures += check_flash_rules(library, part, rules_hex, block)
    for f in failures:
        print(f)
    print("gpsim module: %s" % ("%d failures" % len(failures) if failures else "register map and flash rules as the silicon"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
