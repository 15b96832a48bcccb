#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""The set-up's deb-src derivation (tools/debian-sources.py) over sample machines: each case
lays out etc/os-release and etc/apt/, runs the script on it and compares its output and
status exactly.
  debian_sources_test.py SCRIPT"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1)
OS_RELEASE = 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nVERSION_CODENAME=bookworm\nID=debian\n'
KEYRING = "/usr/share/keyrings/debian-archive-keyring.gpg"
DEBIAN_SOURCES = f"""Types: deb
# a snapshot URI in a comment is not an entry
URIs: http://mirror.example.com/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: {KEYRING}

Types: deb
URIs: http://mirror.example.com/debian-security
Suites: bookworm-security
Components: main
Signed-By: {KEYRING}
"""
DERIVED = f"""Types: deb-src
URIs: http://mirror.example.com/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: {KEYRING}

Types: deb-src
URIs: http://mirror.example.com/debian-security
Suites: bookworm-security
Components: main
Signed-By: {KEYRING}
"""
INLINE_KEY = """Types: deb
URIs: https://proxy.example.com/debian
Suites: bookworm
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZ0
 -----END PGP PUBLIC KEY BLOCK-----
"""


class DebianSources(unittest.TestCase):
    def run_on(self, files):
        with tempfile.TemporaryDirectory() as root:
            for path, text in {"etc/os-release": OS_RELEASE, **files}.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            run = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True,
                                 text=True)
            return run.returncode, run.stdout, run.stderr

    def test_derives_from_the_machines_own_entries(self):
        cases = [
            ("deb822, as Debian 12 installs it",
             {"etc/apt/sources.list.d/debian.sources": DEBIAN_SOURCES}, DERIVED),
            ("one-line format with a keyring option; other suites and other repositories left out",
             {"etc/apt/sources.list":
                  "# deb-src http://mirror.example.com/debian bookworm main\n"
                  f"deb [arch=amd64 signed-by={KEYRING}] http://mirror.example.com/debian bookworm main non-free-firmware\n"
                  "deb http://mirror.example.com/debian bullseye main\n",
              "etc/apt/sources.list.d/vendor.list":
                  "deb [signed-by=/usr/share/keyrings/vendor.gpg] https://vendor.example.com/apt cloud-bookworm main\n",
              "etc/apt/sources.list.d/node.sources":
                  "Types: deb\nURIs: https://node.example.com/\nSuites: nodistro\nComponents: main\n"},
             "Types: deb-src\nURIs: http://mirror.example.com/debian\nSuites: bookworm\n"
             f"Components: main non-free-firmware\nSigned-By: {KEYRING}\n"),
            ("a trusted entry without keyring, and the same entry twice",
             {"etc/apt/sources.list":
                  "deb [trusted=yes] http://local.example.com/debian bookworm main\n"
                  "deb [trusted=yes] http://local.example.com/debian bookworm main\n"},
             "Types: deb-src\nURIs: http://local.example.com/debian\nSuites: bookworm\n"
             "Components: main\nTrusted: yes\n"),
            ("an inline key is carried over whole",
             {"etc/apt/sources.list.d/proxy.sources": INLINE_KEY},
             INLINE_KEY.replace("Types: deb\n", "Types: deb-src\n")),
            ("disabled entries and other file endings do not count",
             {"etc/apt/sources.list.d/debian.sources": DEBIAN_SOURCES,
              "etc/apt/sources.list.d/old.sources":
                  "Enabled: no\nTypes: deb-src\nURIs: http://old.example.com/debian\n"
                  "Suites: bookworm\nComponents: main\n",
              "etc/apt/sources.list.d/src.list.disabled":
                  "deb-src http://old.example.com/debian bookworm main\n"},
             DERIVED),
            ("a deb-src entry for another suite of the family is not one for the suite",
             {"etc/apt/sources.list.d/debian.sources":
                  DEBIAN_SOURCES + "\nTypes: deb-src\nURIs: http://mirror.example.com/debian-security\n"
                  "Suites: bookworm-security\nComponents: main\n"},
             DERIVED),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.run_on(files), (0, expected, ""))

    def test_writes_nothing_when_the_suite_has_a_deb_src_entry(self):
        cases = [
            ("one-line", {"etc/apt/sources.list.d/debian.sources": DEBIAN_SOURCES,
                          "etc/apt/sources.list": "deb-src http://other.example.com/debian bookworm main\n"}),
            ("deb822, both types in one stanza",
             {"etc/apt/sources.list.d/debian.sources":
                  DEBIAN_SOURCES.replace("Types: deb\n", "Types: deb deb-src\n", 1)}),
        ]
        for name, files in cases:
            with self.subTest(name):
                self.assertEqual(self.run_on(files), (0, "", ""))

    def test_names_no_mirror_of_its_own_when_there_is_nothing_to_derive_from(self):
        status, out, err = self.run_on(
            {"etc/apt/sources.list": "deb http://mirror.example.com/debian bullseye main\n"})
        self.assertEqual((status, out, err),
                         (1, "", "debian-sources: no deb entry for bookworm to derive a deb-src entry from\n"))


if __name__ == "__main__":
    unittest.main(verbosity=1)
