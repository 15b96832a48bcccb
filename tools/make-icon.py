#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes a Windows .ico from a text picture (launcher/resources/icon.txt): each character is
a pixel, "# colour C RRGGBB" lines name the colours and "# transparent C" the clear one. The
picture is written at 1, 2 and 3 times its size, each as an uncompressed 16-colour bitmap with
its transparency mask, so the same source always gives the same bytes.
  make-icon.py SOURCE OUTPUT"""
import struct
import sys

SCALES = (1, 2, 3)


def read_picture(path):
    colours, transparent, rows = {}, None, []
    for number, line in enumerate(open(path, encoding="utf-8").read().splitlines(), 1):
        words = line.split()
        if line.startswith("#"):
            if len(words) >= 4 and words[1] == "colour" and len(words[2]) == 1:
                colours[words[2]] = bytes.fromhex(words[3])
            elif len(words) == 3 and words[1] == "transparent" and len(words[2]) == 1:
                transparent = words[2]
            continue
        if line:
            for c in line:
                if c != transparent and c not in colours:
                    sys.exit(f"{path}:{number}: {c!r} is not a colour of the picture")
            rows.append(line)
    if not rows or any(len(r) != len(rows[0]) for r in rows) or len(colours) > 15:
        sys.exit(f"{path}: the picture must be a rectangle of at most 15 colours")
    return colours, transparent, rows


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def bitmap(colours, transparent, rows, scale):
    """A BITMAPINFOHEADER, the palette, the 4-bit pixels and the 1-bit mask, bottom row first."""
    index = {c: i + 1 for i, c in enumerate(colours)}  # 0 is black, under the mask
    width, height = len(rows[0]) * scale, len(rows) * scale
    pixels, mask = b"", b""
    for y in reversed(range(height)):
        line = [rows[y // scale][x // scale] for x in range(width)]
        nibbles = [index.get(c, 0) for c in line] + [0]
        pixels += padded(bytes(nibbles[x] << 4 | nibbles[x + 1] for x in range(0, width, 2)))
        bits = [1 if c == transparent else 0 for c in line] + [0] * 7
        mask += padded(bytes(sum(bits[x + i] << (7 - i) for i in range(8))
                             for x in range(0, width, 8)))
    palette = b"\0\0\0\0" + b"".join(rgb[::-1] + b"\0" for rgb in colours.values())
    palette += b"\0" * (64 - len(palette))
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0,
                         len(pixels) + len(mask), 0, 0, 16, 0)
    return width, height, header + palette + pixels + mask


def main():
    source, output = sys.argv[1:3]
    images = [bitmap(*read_picture(source), scale) for scale in SCALES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, data = b"", b""
    for width, height, image in images:
        entries += struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
        data += image
    icon = directory + entries + data
    try:
        if open(output, "rb").read() == icon:
            return  # unchanged: leave its time alone, so nothing is rebuilt for it
    except OSError:
        pass
    with open(output, "wb") as f:
        f.write(icon)


if __name__ == "__main__":
    main()
