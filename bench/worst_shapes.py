#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes configuration files just under the reader's size limit in the shapes that cost it
the most memory, one NAME.yaml each, and prints their names:
  worst_shapes.py DIR LIMIT_BYTES"""
import sys

FILL = 1  # bytes left below the limit


def repeat(head, item, tail, limit, sep=","):
    """head, then item as often as fits with sep between, then tail, within limit bytes."""
    room = limit - FILL - len(head) - len(tail)
    count = max(1, (room + len(sep)) // (len(item) + len(sep)))
    return head + sep.join([item] * count) + tail


def numbered(head, pattern, tail, limit, sep=","):
    """head, then pattern.format(i) for i = 0, 1, ... as far as fits, then tail."""
    parts, used = [], len(head) + len(tail) + FILL
    i = 0
    while True:
        part = pattern.format(i)
        if used + len(part) + len(sep) > limit:
            break
        parts.append(part)
        used += len(part) + len(sep)
        i += 1
    return head + sep.join(parts) + tail


def shapes(limit):
    big = "x" * (limit - 200)
    half = "x" * (limit // 2)
    return {
        # Nodes as dense as YAML gets: a key and its empty value per two bytes.
        "flow-keys": repeat("other: {", "a", "}\n", limit),
        "flow-items": repeat("other: [", "a", "]\n", limit),
        "block-items": repeat("other:\n", "- a", "\n", limit, sep="\n"),
        "empty-lists": repeat("other: [", "[]", "]\n", limit),
        # Every key a different one, at the top level: all checked for duplicates.
        "top-keys": numbered("{", "{:x}", "}\n", limit),
        # Every key the same: a duplicate entry per pair, cut at the entry limit.
        "same-keys": repeat("{", "a", "}\n", limit),
        # Items the record takes, and mismatches it reports.
        "list-items": repeat("tovraApplication: {jvmOpts: [", "a", "]}\n", limit),
        "mismatches": repeat("tovraApplication: {jvmOpts: [", "[]", "]}\n", limit),
        # A large scalar repeated into both lists by aliases, as far as the budget goes.
        "alias-lists": repeat("a: &a " + half + "\nl: &l [", "*a", "]\n"
                              "tovraApplication: {jvmOpts: *l, applicationArguments: *l}\n",
                              limit),
        "alias-items": repeat("a: &a " + "x" * 1000 + "\ntovraApplication: {jvmOpts: [", "*a",
                              "]}\n", limit),
        # Merges of a mapping into the record, many times over.
        "merges": repeat("m: &m {baseDir: " + "x" * 100 + ", update: {rollUpdate: yes}}\n<<: [",
                         "*m", "]\n", limit),
        # Anchors and tags, each one of its own.
        "anchors": numbered("other: [", "&{:x} a", "]\n", limit),
        "tags": numbered("other: [", "!{:x} a", "]\n", limit),
        # One scalar as large as the file.
        "one-scalar": "baseDir: " + big + "\n",
        "one-quoted": 'baseDir: "' + big + '"\n',
    }


def main():
    out, limit = sys.argv[1], int(sys.argv[2])
    for name, text in shapes(limit).items():
        data = text.encode()
        assert len(data) < limit, name
        with open(f"{out}/{name}.yaml", "wb") as f:
            f.write(data)
        print(name)
    # The densest shape in UTF-16: half the characters, but libyaml holds them as UTF-8.
    text = repeat("other: {", "a", "}\n", limit // 2 - 1)
    with open(f"{out}/flow-keys-utf16.yaml", "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    print("flow-keys-utf16")


if __name__ == "__main__":
    main()
