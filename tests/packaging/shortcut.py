#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Prints what a Windows shortcut (.lnk) starts: its target, arguments and working directory,
one per line, as the shell would use them.

The Shell Link format: a 76-byte header whose flags tell which parts follow; an optional
item-ID list; an optional LinkInfo whose local base path is the target; then counted strings
(name, relative path, working directory, arguments, icon), UTF-16 when the unicode flag is set.
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS = (
    1, 2, 4, 8, 16, 32)
IS_UNICODE = 0x80


def read(path):
    data = open(path, "rb").read()
    if struct.unpack_from("<I", data, 0)[0] != 0x4C:
        sys.exit(f"{path}: not a shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    offset = 76
    if flags & HAS_ID_LIST:
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header, info_flags, _, base_offset = struct.unpack_from("<IIIII", data, offset)
        if info_flags & 1:  # a local path
            start = offset + base_offset
            target = data[start:data.index(b"\0", start)].decode("latin-1")
            if header >= 0x24:
                unicode_offset = struct.unpack_from("<I", data, offset + 28)[0]
                start = offset + unicode_offset
                end = start
                while data[end:end + 2] != b"\0\0":
                    end += 2
                target = data[start:end].decode("utf-16-le")
        offset += size
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS):
        if flags & flag:
            count = struct.unpack_from("<H", data, offset)[0]
            offset += 2
            width = 2 if flags & IS_UNICODE else 1
            raw = data[offset:offset + count * width]
            # Wine counts the terminating NUL as well; Windows does not.
            strings[flag] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            offset += count * width
    return target, strings.get(HAS_ARGUMENTS, ""), strings.get(HAS_WORKING_DIR, "")


if __name__ == "__main__":
    for value in read(sys.argv[1]):
        print(value)
