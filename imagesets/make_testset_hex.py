#!/usr/bin/env python3
"""Writes the small HEX files of the test image set (imagesets/testset).

The images are synthetic: a real-looking start (GOTO plus NOPs), the board
code and preparation where the bootloader check reads them (program bytes 14
and 15 on PIC18, 1024 and 1025 on PIC24/dsPIC33), and filler that differs per
image. Run it again after changing it; the HEX files are committed.
"""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "testset")


def record(address, rtype, data):
    body = [len(data), (address >> 8) & 0xFF, address & 0xFF, rtype] + list(data)
    checksum = (-sum(body)) & 0xFF
    return ":" + "".join("%02X" % b for b in body + [checksum])


def write_hex(name, chunks):
    """chunks: list of (byte address, bytes). Records of at most 16 bytes."""
    lines = []
    upper = 0
    for address, data in chunks:
        for start in range(0, len(data), 16):
            at = address + start
            if at >> 16 != upper:
                upper = at >> 16
                lines.append(record(0, 0x04, [upper >> 8, upper & 0xFF]))
            lines.append(record(at & 0xFFFF, 0x00, data[start:start + 16]))
    lines.append(record(0, 0x01, []))
    with open(os.path.join(HERE, name), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def pic18_goto(byte_address):
    word = byte_address >> 1
    return [word & 0xFF, 0xEF, (word >> 8) & 0xFF, 0xF0 | ((word >> 16) & 0x0F)]


def pic18_image(length, board, preparation, seed):
    """GOTO 0x40 + two NOPs, board/preparation at 14/15, filler after."""
    image = [(seed * 31 + i * 7) & 0xFF for i in range(length)]
    image[0:8] = pic18_goto(0x40) + [0x00, 0x00, 0x00, 0x00]
    image[14] = board
    image[15] = preparation
    return image


def pic24_word(value):
    return [value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, 0x00]


def pic24_image(words, board, preparation, seed):
    """GOTO 0x200 (two words), then filler words; board/preparation in the
    low and middle byte of the word at program address 0x200 (byte 1024)."""
    image = []
    for i in range(words):
        image += pic24_word((seed * 0x1357 + i * 0x0B05) & 0xFFFFFF)
    image[0:8] = pic24_word(0x040200) + pic24_word(0x000000)
    if words > 256:
        image[1024:1028] = [board, preparation, 0x00, 0x00]
    return image


def main():
    # PIC18F2580 default image with a few EEPROM bytes.
    write_hex("c1_default.hex", [(0, pic18_image(1000, 0x00, 0x00, 1)),
                                 (0xF00000, [0x11, 0x22, 0x33, 0x44, 0x55])])
    # PIC18F2580 board images: distinct sizes (256 is a whole number of blocks).
    write_hex("c1_board2.hex", [(0, pic18_image(130, 0x02, 0x01, 2))])
    write_hex("c1_board4.hex", [(0, pic18_image(200, 0x04, 0x02, 4))])
    write_hex("c1_board5.hex", [(0, pic18_image(256, 0x05, 0x05, 5))])
    write_hex("c1_board6.hex", [(0, pic18_image(70, 0x06, 0x04, 6))])
    # PIC18F25K80: 100 bytes, so the padded last block has 36 image bytes.
    write_hex("c8_default.hex", [(0, pic18_image(100, 0x03, 0x01, 8))])
    # dsPIC33FJ64 default, plain: 300 bytes in two pieces with a gap of
    # three words at byte 0x100 that the generator fills with FF FF FF 00.
    plain = pic24_image(75, 0, 0, 6)
    write_hex("c6_default.hex", [(0, plain[:0x100]), (0x10C, plain[0x10C:])])
    # dsPIC33FJ64 board 16 (shared with board 32): image board 0x20 accepts
    # device boards 0x20 and 0x10.
    write_hex("c6_board16.hex", [(0, pic24_image(275, 0x20, 0x01, 16))])
    write_hex("c6_board5.hex", [(0, pic24_image(384, 0x05, 0x02, 5))])
    # dsPIC33FJ128: ten whole 256-byte blocks, scrambled; a configuration
    # word at 0x1F00000 that the generator leaves out.
    write_hex("c7_default.hex", [(0, pic24_image(640, 0x07, 0x01, 7)),
                                 (0x1F00000, pic24_word(0x00CF))])


if __name__ == "__main__":
    main()
