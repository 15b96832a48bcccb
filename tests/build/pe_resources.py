#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Prints what a Windows program carries in its resources, one "key=value" line each, so a
check can compare exact texts (UTF-8, whatever the script):
  version.<Name>=<text>        every string of the version resource's first string table
  version.file=a.b.c.d         the binary file and product versions
  version.product=a.b.c.d
  manifest.name=, manifest.version=, manifest.description=   the manifest's identity
  string.<id>=<text>           every string of the string table
  icon.<W>x<H>=<sha256>        each image of the first icon group
With --ico FILE it prints the icon lines of an .ico file instead, to compare with the above.
  pe_resources.py PROGRAM | --ico FILE"""
import hashlib
import re
import struct
import sys
import xml.etree.ElementTree as ET

RT_ICON, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 6, 14, 16, 24


def resources(data):
    """{type id: {name id: bytes of the first language}} from the .rsrc section."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional = struct.unpack_from("<HxxxxxxxxxxxxH", data, pe + 6)
    table = pe + 24 + optional
    for i in range(sections):
        name, _, rva, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if name.rstrip(b"\0") == b".rsrc":
            break
    else:
        sys.exit("no .rsrc section")
    base = raw

    def entries(offset):
        named, ids = struct.unpack_from("<HH", data, base + offset + 12)
        for k in range(named + ids):
            ident, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * k)
            yield ident, target

    out = {}
    for kind, sub in entries(0):
        out[kind] = {}
        for ident, lang_dir in entries(sub & 0x7FFFFFFF):
            _, leaf = next(entries(lang_dir & 0x7FFFFFFF))
            data_rva, size = struct.unpack_from("<II", data, base + leaf)
            start = raw + data_rva - rva
            out[kind][ident] = data[start:start + size]
    return out


def version_lines(block):
    lines = []

    def walk(offset, end, path):
        while offset < end:
            length, value_length, is_text = struct.unpack_from("<HHH", block, offset)
            key_end = block.index(b"\0\0", offset + 6)
            key_end += (key_end - offset) % 2  # the terminator is on a 2-byte boundary
            key = block[offset + 6:key_end].decode("utf-16-le")
            value = (key_end + 2 + 3) & ~3
            if path[-2:-1] == ["StringFileInfo"]:  # inside a string table
                text = block[value:value + 2 * value_length].decode("utf-16-le").rstrip("\0")
                lines.append(f"version.{key}={text}")
            elif key == "VS_VERSION_INFO":
                fixed = struct.unpack_from("<13I", block, value)
                for name, high, low in (("file", fixed[2], fixed[3]), ("product", fixed[4], fixed[5])):
                    lines.append(f"version.{name}={high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}")
            children = (value + (value_length * (2 if is_text else 1)) + 3) & ~3
            if key in ("VS_VERSION_INFO", "StringFileInfo") or path[-1:] == ["StringFileInfo"]:
                walk(children, offset + length, path + [key])
            offset = (offset + length + 3) & ~3

    walk(0, len(block), [])
    return lines


def string_lines(bundles):
    """Bundle b holds the strings 16 * (b - 1) to 16 * b - 1, each a length and its UTF-16."""
    lines = []
    for bundle, block in sorted(bundles.items()):
        offset = 0
        for k in range(16):
            length = struct.unpack_from("<H", block, offset)[0]
            if length:
                text = block[offset + 2:offset + 2 + 2 * length].decode("utf-16-le")
                lines.append(f"string.{16 * (bundle - 1) + k}={text}")
            offset += 2 + 2 * length
    return lines


def manifest_lines(text):
    root = ET.fromstring(text)
    ns = {"a": "urn:schemas-microsoft-com:asm.v1"}
    identity = root.find("a:assemblyIdentity", ns)
    description = root.find("a:description", ns)
    return [f"manifest.name={identity.get('name')}", f"manifest.version={identity.get('version')}",
            f"manifest.description={'' if description is None else description.text}"]


def icon_line(width, height, image):
    return f"icon.{width or 256}x{height or 256}={hashlib.sha256(image).hexdigest()}"


def ico_lines(data):
    count = struct.unpack_from("<H", data, 4)[0]
    lines = []
    for i in range(count):
        w, h, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        lines.append(icon_line(w, h, data[offset:offset + size]))
    return lines


def main():
    if sys.argv[1] == "--ico":
        print("\n".join(ico_lines(open(sys.argv[2], "rb").read())))
        return
    found = resources(open(sys.argv[1], "rb").read())
    lines = []
    for block in list(found.get(RT_VERSION, {}).values())[:1]:
        lines += version_lines(block)
    lines += string_lines(found.get(RT_STRING, {}))
    for text in list(found.get(RT_MANIFEST, {}).values())[:1]:
        lines += manifest_lines(text)
    groups = found.get(RT_GROUP_ICON, {})
    if groups:
        group = groups[min(groups)]
        count = struct.unpack_from("<H", group, 4)[0]
        for i in range(count):
            w, h, _, _, _, _, _, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            lines.append(icon_line(w, h, found[RT_ICON][ident]))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
