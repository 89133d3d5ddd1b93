#!/usr/bin/env python3
"""Converts the 24-bit bottom-up BMPs the Windows screenshot tool writes
into PNGs (zlib only), and removes the BMPs. Fails on a picture with no
size or of a single colour: no window was on it.

    bmp2png.py FOLDER
"""
import os
import struct
import sys
import zlib


def bmp_to_png(src, dst):
    with open(src, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24:
        raise ValueError("%s: %d bits per pixel, 24 expected" % (src, bits))
    if width <= 0 or height == 0:
        raise ValueError("%s: empty picture (%dx%d)" % (src, width, abs(height)))
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source_row = y if height < 0 else abs(height) - 1 - y
        line = data[offset + source_row * stride: offset + source_row * stride + width * 3]
        rgb = bytearray(len(line))
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::3], line[1::3], line[0::3]
        rows.append(b"\x00" + bytes(rgb))
    # A window grabbed before it was drawn, or from a screen it is not on, is one flat colour.
    first = rows[0][1:4]
    if all(row[1:] == first * width for row in rows):
        raise ValueError("%s: one colour only (%dx%d)" % (src, width, abs(height)))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, abs(height), 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(dst, "wb") as f:
        f.write(png)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    count, bad = 0, 0
    for name in sorted(os.listdir(argv[1])):
        if name.endswith(".bmp"):
            path = os.path.join(argv[1], name)
            try:
                bmp_to_png(path, path[:-4] + ".png")
            except ValueError as error:
                print("bmp2png: %s" % error, file=sys.stderr)
                bad += 1
                continue
            os.remove(path)
            count += 1
    print("bmp2png: %d pictures, %d unusable" % (count, bad))
    return 0 if count and not bad else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
