#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Turns a bottom-up 24-bit BMP (as the message box test saves its screenshot) into a PNG,
with nothing but the standard library, for the pictures of docs/.
  bmp-to-png.py IN.bmp OUT.png"""
import struct
import sys
import zlib


def main():
    source, target = sys.argv[1:3]
    data = open(source, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24 or height <= 0:
        sys.exit(f"{source}: not a bottom-up 24-bit BMP")
    row = (width * 3 + 3) & ~3
    raw = b""
    for y in range(height - 1, -1, -1):  # PNG rows run from the top
        line = data[offset + y * row:offset + y * row + width * 3]
        raw += b"\0" + b"".join(line[x:x + 3][::-1] for x in range(0, len(line), 3))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    open(target, "wb").write(png)


if __name__ == "__main__":
    main()
