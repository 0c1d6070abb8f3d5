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


def read_rgba(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour == 6 and interlace == 0, "not an 8-bit RGBA PNG"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up, corner = previous[x], previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                      else corner)) & 255
        rows.append(bytes(line))
        previous = line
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
