#!/usr/bin/env python3
"""Turns the window pictures (8-bit RGBA PNGs) into what a Windows resource
file takes: 32-bit BMPs with premultiplied alpha (for AlphaBlend) and an
icon. Pure Python (zlib only), so the cross build needs nothing else.

    pictures.py bmp IN.png OUT.bmp
    pictures.py ico IN.png OUT.ico
"""
import struct
import sys
import zlib


def read_png(path):
    """(width, height, rows of RGBA tuples) of an 8-bit RGBA or RGB PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: only 8-bit RGB/RGBA, not interlaced" % path)
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 0xFF
        previous = line
        pixels = [tuple(line[x * channels:(x + 1) * channels]) for x in range(width)]
        rows.append([p if channels == 4 else p + (255,) for p in pixels])
    return width, height, rows


def dib(width, height, rows, icon=False):
    """A BITMAPINFOHEADER and bottom-up BGRA rows (premultiplied unless for an icon)."""
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            if not icon:
                r, g, b = r * a // 255, g * a // 255, b * a // 255
            pixels += bytes((b, g, r, a))
    header_height = height * 2 if icon else height
    header = struct.pack("<IiiHHIIiiII", 40, width, header_height, 1, 32, 0, len(pixels), 2835,
                         2835, 0, 0)
    if icon:
        mask_stride = ((width + 31) // 32) * 4
        pixels += bytes(mask_stride * height)  # the alpha channel decides; the mask stays clear
    return header + bytes(pixels)


def write_bmp(src, out):
    body = dib(*read_png(src))
    with open(out, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, 54) + body)


def write_ico(src, out):
    width, height, rows = read_png(src)
    body = dib(width, height, rows, icon=True)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(body), 22)
    with open(out, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1) + entry + body)


def main(argv):
    if len(argv) != 4 or argv[1] not in ("bmp", "ico"):
        print(__doc__, file=sys.stderr)
        return 2
    (write_bmp if argv[1] == "bmp" else write_ico)(argv[2], argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
