#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Prints the deb-src entries that let `apt-get source` work on this machine, derived from
its own deb entries, or nothing when it already has a deb-src entry for its suite.
  debian-sources.py [--root DIR]    (DIR: where etc/ is, / by default)

Rules:
- The machine's suite is VERSION_CODENAME of etc/os-release; its family is that suite and
  every suite named "<suite>-..." (updates, security, backports).
- Entries are read from etc/apt/sources.list and etc/apt/sources.list.d/*.list (one-line
  format) and etc/apt/sources.list.d/*.sources (deb822); commented-out lines and stanzas
  with "Enabled: no" do not count, nor do files with other endings.
- An enabled deb-src entry for the suite itself: nothing is printed.
- Otherwise each deb entry with suites of the family gives one deb-src stanza in deb822 form:
  the same URIs, those suites, the same components, and its Signed-By (keyring path or
  inline key) and Trusted, so apt fetches sources from where it already fetches packages.
- No deb entry for the family: an error, since there is nothing to derive from."""
import glob
import os
import sys


def codename(root):
    with open(os.path.join(root, "etc/os-release"), encoding="utf-8") as f:
        for line in f:
            key, _, value = line.strip().partition("=")
            if key == "VERSION_CODENAME" and value.strip("\"'"):
                return value.strip("\"'")
    sys.exit("debian-sources: etc/os-release names no VERSION_CODENAME")


def one_line_entries(path):
    """Entries of a sources.list file: dicts of types, uris, suites, components, options."""
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        kind, _, rest = line.partition(" ")
        options = {}
        rest = rest.strip()
        if rest.startswith("["):
            inside, _, rest = rest[1:].partition("]")
            for option in inside.split():
                key, _, value = option.partition("=")
                options[key.lower()] = value
        words = rest.split()
        if kind not in ("deb", "deb-src") or len(words) < 2:
            continue
        yield {"types": [kind], "uris": [words[0]], "suites": [words[1]],
               "components": words[2:], "signed-by": options.get("signed-by"),
               "trusted": options.get("trusted")}


def deb822_entries(path):
    stanzas, fields, last = [], {}, None
    for raw in open(path, encoding="utf-8").read().splitlines() + [""]:
        if raw.startswith("#"):
            continue
        if not raw.strip():
            if fields:
                stanzas.append(fields)
            fields, last = {}, None
        elif raw[0] in " \t" and last:
            fields[last] += "\n" + raw
        else:
            key, _, value = raw.partition(":")
            last = key.strip().lower()
            fields[last] = value.strip()
    for f in stanzas:
        if f.get("enabled", "yes").lower() == "no":
            continue
        yield {"types": f.get("types", "").split(), "uris": f.get("uris", "").split(),
               "suites": f.get("suites", "").split(), "components": f.get("components", "").split(),
               "signed-by": f.get("signed-by"), "trusted": f.get("trusted")}


def entries(root):
    apt = os.path.join(root, "etc/apt")
    found = []
    for path in [os.path.join(apt, "sources.list")] + sorted(glob.glob(os.path.join(apt, "sources.list.d/*.list"))):
        if os.path.isfile(path):
            found += one_line_entries(path)
    for path in sorted(glob.glob(os.path.join(apt, "sources.list.d/*.sources"))):
        found += deb822_entries(path)
    return found


def main():
    root = sys.argv[sys.argv.index("--root") + 1] if "--root" in sys.argv else "/"
    suite = codename(root)
    family = lambda s: s == suite or s.startswith(suite + "-")
    found = entries(root)
    if any("deb-src" in e["types"] and suite in e["suites"] for e in found):
        return
    stanzas = []
    for e in found:
        suites = [s for s in e["suites"] if family(s)]
        if "deb" not in e["types"] or not suites or not e["uris"]:
            continue
        lines = ["Types: deb-src", f"URIs: {' '.join(e['uris'])}", f"Suites: {' '.join(suites)}",
                 f"Components: {' '.join(e['components'])}"]
        if e["signed-by"]:
            key = e["signed-by"]  # a path, or an inline key on the lines below
            lines.append("Signed-By:" + ("" if key.startswith("\n") else " ") + key)
        if e["trusted"]:
            lines.append(f"Trusted: {e['trusted']}")
        stanza = "\n".join(lines) + "\n"
        if stanza not in stanzas:
            stanzas.append(stanza)
    if not stanzas:
        sys.exit(f"debian-sources: no deb entry for {suite} to derive a deb-src entry from")
    sys.stdout.write("\n".join(stanzas))


if __name__ == "__main__":
    main()
