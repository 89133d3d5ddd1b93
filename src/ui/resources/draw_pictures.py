#!/usr/bin/env python3
"""Draws the two window pictures (a circuit board and a chip icon) as PNGs,
and the program's desktop icon in the sizes an icon theme wants.

Pure Python so it runs anywhere; rerun after changing a shape:
    python3 draw_pictures.py
The packages draw the desktop icons into a theme folder, and the Windows
installer's icon:
    python3 draw_pictures.py --icons DIR    (DIR/NxN/apps/orvanel.png)
    python3 draw_pictures.py --ico FILE     (16, 32 and 48 pixels)
"""
import os
import struct
import sys
import zlib


class Canvas:
    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [[background for _ in range(width)] for _ in range(height)]

    def rect(self, x0, y0, x1, y1, colour, radius=0):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                if radius and self._outside_corner(x, y, x0, y0, x1 - 1, y1 - 1, radius):
                    continue
                self.pixels[y][x] = colour

    @staticmethod
    def _outside_corner(x, y, x0, y0, x1, y1, r):
        cx = x0 + r if x < x0 + r else (x1 - r if x > x1 - r else x)
        cy = y0 + r if y < y0 + r else (y1 - r if y > y1 - r else y)
        return (x - cx) ** 2 + (y - cy) ** 2 > r * r

    def disc(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if 0 <= x < self.width and 0 <= y < self.height and (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.pixels[y][x] = colour

    def save(self, path):
        raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in self.pixels)
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                    chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


BOARD = (22, 96, 62, 255)
EDGE = (14, 66, 42, 255)
COPPER = (201, 160, 72, 255)
CHIP = (34, 34, 38, 255)
PIN = (190, 190, 196, 255)
LED = (236, 64, 52, 255)
PLUG = (226, 226, 218, 255)


def chip(c, x0, y0, x1, y1, pins):
    step = (x1 - x0) // (pins + 1)
    for i in range(1, pins + 1):
        x = x0 + i * step
        c.rect(x - 1, y0 - 3, x + 2, y0, PIN)
        c.rect(x - 1, y1, x + 2, y1 + 3, PIN)
    c.rect(x0, y0, x1, y1, CHIP, radius=1)
    c.disc(x0 + 4, y0 + 4, 1, (90, 90, 96, 255))


def product():
    c = Canvas(137, 45)
    c.rect(2, 2, 135, 43, EDGE, radius=6)
    c.rect(4, 4, 133, 41, BOARD, radius=5)
    for y in (12, 22, 32):
        c.rect(40, y, 100, y + 1, COPPER)
    for x in (50, 62, 74, 86):
        c.rect(x, 8, x + 1, 38, COPPER)
    chip(c, 46, 14, 94, 31, 8)
    c.rect(8, 10, 28, 35, PLUG, radius=2)
    for y in (14, 20, 26):
        c.rect(12, y, 24, y + 3, (120, 120, 120, 255))
    c.rect(108, 10, 126, 20, CHIP, radius=1)
    chip(c, 108, 26, 126, 35, 3)
    c.disc(120, 38, 2, LED)
    for x, y in ((36, 8), (36, 37), (102, 8), (102, 37)):
        c.disc(x, y, 2, COPPER)
    c.save("product.png")


def icon():
    c = Canvas(24, 24)
    chip(c, 4, 5, 20, 19, 4)
    c.rect(8, 9, 16, 15, (60, 110, 200, 255))
    c.save("icon.png")


ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def app_icon(size):
    """The window icon's chip, scaled: a 24-unit drawing on a size-pixel canvas."""
    c = Canvas(size, size)
    u = size / 24.0
    def px(v):
        return int(round(v * u))
    x0, y0, x1, y1 = px(3), px(5), px(21), px(19)
    pins = 4
    pin_w = max(1, px(1.6))
    pin_h = max(1, px(3))
    for i in range(1, pins + 1):
        x = x0 + (x1 - x0) * i // (pins + 1)
        c.rect(x - pin_w // 2, y0 - pin_h, x - pin_w // 2 + pin_w, y0, PIN)
        c.rect(x - pin_w // 2, y1, x - pin_w // 2 + pin_w, y1 + pin_h, PIN)
    c.rect(x0, y0, x1, y1, CHIP, radius=px(1))
    c.disc(x0 + px(2.5), y0 + px(2.5), max(0, px(0.8)), (90, 90, 96, 255))
    c.rect(px(8), px(9), px(16), px(15), (60, 110, 200, 255), radius=px(0.5))
    return c


def theme_icons(folder):
    for size in ICON_SIZES:
        target = os.path.join(folder, "%dx%d" % (size, size), "apps")
        os.makedirs(target, exist_ok=True)
        app_icon(size).save(os.path.join(target, "orvanel.png"))


def bitmap_entry(canvas):
    """An icon image as Windows stores it: a bottom-up 32-bit BGRA bitmap
    (height doubled for the mask) and a 1-bit AND mask, which alpha makes unused."""
    w, h = canvas.width, canvas.height
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(canvas.pixels) for (r, g, b, a) in row)
    mask_row = ((w + 31) // 32) * 4
    return header + pixels + b"\x00" * (mask_row * h)


def windows_icon(path, sizes=(16, 32, 48)):
    images = [bitmap_entry(app_icon(size)) for size in sizes]
    offset = 6 + 16 * len(sizes)
    directory = b""
    for size, data in zip(sizes, images):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(sizes)) + directory + b"".join(images))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--icons":
        theme_icons(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "--ico":
        windows_icon(sys.argv[2])
    else:
        product()
        icon()
