"""bmp2png on pictures a window was on, and on ones it was not on."""
import os
import struct
import tempfile
import unittest

import bmp2png


def write_bmp(path, width, height, pixel):
    """A 24-bit bottom-up BMP; pixel(x, y) gives (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    body = b""
    for y in reversed(range(height)):
        row = b"".join(bytes((b, g, r)) for r, g, b in (pixel(x, y) for x in range(width)))
        body += row + b"\0" * (stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + 40 + len(body), 0, 0, 54) + header + body)


class Bmp2Png(unittest.TestCase):
    def convert(self, width, height, pixel):
        with tempfile.TemporaryDirectory() as folder:
            write_bmp(os.path.join(folder, "shot.bmp"), width, height, pixel)
            status = bmp2png.main(["bmp2png", folder])
            return status, sorted(os.listdir(folder))

    def test_a_drawn_window_becomes_a_png(self):
        status, files = self.convert(5, 3, lambda x, y: (255, 0, 0) if x == y else (212, 208, 200))
        self.assertEqual(status, 0)
        self.assertEqual(files, ["shot.png"])

    def test_pictures_no_window_was_on_fail(self):
        cases = {"no size": (0, 0), "one colour": (6, 4)}
        for name, (width, height) in cases.items():
            with self.subTest(name):
                status, files = self.convert(width, height, lambda x, y: (0, 0, 0))
                self.assertEqual(status, 1)
                self.assertEqual(files, ["shot.bmp"])


if __name__ == "__main__":
    unittest.main()
