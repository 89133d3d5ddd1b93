#!/usr/bin/env python3
"""Checks the K80 processor module inside gpsim.

  check_module.py MODULE_LIBRARY INC_DIR RULES_HEX

For the PIC18F26K80 and PIC18F25K80: every register address the module maps
must carry that register's name in gputils' p18f2xk80.inc (the one table we
wrote by hand, checked against one we did not), the registers a bootloader
needs must be there, and flash_rules.asm must read back what the silicon gives.
"""
import os
import re
import subprocess
import sys
import tempfile

PARTS = ("p18f26k80", "p18f25k80")
# What the bootloader and the demo application touch.
NEEDED = {"EECON1", "EECON2", "EEDATA", "EEADR", "EEADRH", "RCSTA", "TXSTA1", "TXREG", "RCREG",
          "SPBRG", "SPBRGH1", "BAUDCON1", "PIR1", "TBLPTRL", "TABLAT", "TRISC", "LATC", "INTCON", "OSCCON"}
# RAM bytes flash_rules.asm leaves, with what the silicon gives.
RULES = [
    (0x10, 0xFF, "a row reads 0xFF after its erase"),
    (0x11, 0x30, "programming 0x3C over 0xF0 only clears bits"),
    (0x12, 0x00, "one write takes all 64 bytes (first byte)"),
    (0x13, 0x3F, "one write takes all 64 bytes (last byte)"),
    (0x14, 0x00, "EECON1.WR reads 0 after a program-memory write"),
    (0x15, 0x22, "data-EEPROM reads use EEADRH"),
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


def check_flash_rules(library, part, hex_path):
    out = run_gpsim(library, part, hex_path, "break c 300000\nrun\ndump r")
    row = re.search(r"^0010:((?:\s+[0-9a-f-]{2}){16})", out, re.M)
    if not row:
        return ["%s: no RAM dump from gpsim" % part]
    ram = row.group(1).split()
    failures = []
    for address, want, rule in RULES:
        have = ram[address - 0x10]
        if have != "%02x" % want:
            failures.append("%s: %s: read 0x%s, silicon gives 0x%02X" % (part, rule, have, want))
    return failures


def main():
    library, inc_dir, rules_hex = sys.argv[1:4]
    failures = []
    for part in PARTS:
        failures += check_sfr_map(library, inc_dir, part, rules_hex)
        failures += check_flash_rules(library, part, rules_hex)
    for f in failures:
        print(f)
    print("K80 module: %s" % ("%d failures" % len(failures) if failures else "register map and flash rules as the silicon"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
