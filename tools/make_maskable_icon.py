#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the web page's maskable icon: the window edition's icon at two thirds of its size in
the middle of an opaque black square, so that a phone's mask, which keeps at least the circle
four fifths of the side across, cuts nothing of its frame and shows no transparent corner.

Usage: tools/make_maskable_icon.py ICON.png OUT.png   (tools/build_web.sh runs it; ICON an
8-bit RGBA PNG without interlacing, as the icon maker writes it)
"""
import struct
import sys
import zlib

from png_read import read_png


def read_rgba(path):
    width, height, channels, rows = read_png(path)
    assert channels == 4, "not an 8-bit RGBA PNG"
    return width, height, rows


def write_rgb(path, side, pixels):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + \
            struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    raw = b"".join(b"\0" + bytes(pixels[y * side * 3:(y + 1) * side * 3]) for y in range(side))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2,
                                                                  0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    width, height, rows = read_rgba(sys.argv[1])
    side = width
    inner = side * 2 // 3
    offset = (side - inner) // 2
    pixels = bytearray(side * side * 3)
    for y in range(inner):
        source = rows[y * height // inner]
        for x in range(inner):
            r, g, b, a = source[(x * width // inner) * 4:(x * width // inner) * 4 + 4]
            at = ((offset + y) * side + offset + x) * 3
            pixels[at:at + 3] = bytes(c * a // 255 for c in (r, g, b))
    write_rgb(sys.argv[2], side, pixels)


if __name__ == "__main__":
    main()
