#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Makes the release archive with CPack (as the package target does, without building again)
and checks it as a team receives it: one folder holding the executables as built, the
example configuration, the reference, the licence and a SHA256SUMS that `sha256sum -c`
accepts for every other file; entries sorted by name and dated at the commit.
  check_package.py CPACK BUILD_DIR SOURCE_DIR NAME VERSION"""
import hashlib
import os
import subprocess
import sys
import tempfile
import time
import zipfile

cpack, build, source, name, version = sys.argv[1:6]
bin_dir = os.path.join(build, "bin")
archive = os.path.join(build, f"{name}-{version}-win64.zip")
made = subprocess.run([cpack, "--config", "CPackConfig.cmake"], cwd=build, capture_output=True,
                      text=True)
if made.returncode != 0:
    sys.exit("cpack failed:\n" + made.stdout + made.stderr)
epoch = os.environ.get("SOURCE_DATE_EPOCH") or subprocess.run(
    ["git", "-C", source, "log", "-1", "--format=%ct"], capture_output=True, text=True,
    check=True).stdout.strip()
failures = []
top = os.path.basename(archive)[: -len(".zip")] + "/"
with zipfile.ZipFile(archive) as z:
    infos = z.infolist()
    names = [i.filename for i in infos]
    if names != sorted(names):
        failures.append(f"entries are not sorted by name: {names}")
    if any(not n.startswith(top) for n in names):
        failures.append(f"entries outside {top}: {names}")
    files = {n[len(top):]: z.read(n) for n in names}
    # A zip's own time is local and to two seconds; SOURCE_DATE_EPOCH is written as UTC.
    expected_time = time.gmtime(int(epoch) // 2 * 2)[:6]
    for i in infos:
        if i.date_time != expected_time:
            failures.append(f"{i.filename} is dated {i.date_time}, not {expected_time}")

shipped = {
    f"{name}.exe": open(os.path.join(bin_dir, f"{name}.exe"), "rb").read(),
    f"{name}-console.exe": open(os.path.join(bin_dir, f"{name}-console.exe"), "rb").read(),
    "example.yaml": open(os.path.join(source, "examples", "example.yaml"), "rb").read(),
    "LICENSE": open(os.path.join(source, "LICENSE"), "rb").read(),
    "tovra-conf-check.exe": open(os.path.join(bin_dir, "tovra-conf-check.exe"), "rb").read(),
    "tovra-stage.exe": open(os.path.join(bin_dir, "tovra-stage.exe"), "rb").read(),
}
for file, content in shipped.items():
    if files.get(file) != content:
        failures.append(f"{file} is missing or not the file built" if file in files
                        else f"{file} is missing")
reference = files.get("REFERENCE.md", b"").decode()
for heading in ("## Configuration\n", "## Output and exit statuses\n", "## Staging an update\n",
                "## Checking a configuration: `tovra-conf-check`\n", "## Installing it\n",
                "## Signing the executables\n"):
    if heading not in reference:
        failures.append(f"REFERENCE.md lacks {heading.strip()}")
if "## Tests\n" in reference or "## Building\n" in reference:
    failures.append("REFERENCE.md holds the sections on building or testing")

# Every other file is listed once, with its digest, in name order.
sums = files.get("SHA256SUMS", b"").decode()
expected = "".join(f"{hashlib.sha256(files[f]).hexdigest()}  {f}\n"
                   for f in sorted(files) if f != "SHA256SUMS")
if sums != expected:
    failures.append(f"SHA256SUMS is\n{sums}instead of\n{expected}")

# And the way a user checks it.
with tempfile.TemporaryDirectory() as scratch:
    zipfile.ZipFile(archive).extractall(scratch)
    check = subprocess.run(["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=os.path.join(scratch, top),
                           capture_output=True, text=True)
    if check.returncode != 0:
        failures.append("sha256sum -c SHA256SUMS failed:\n" + check.stdout + check.stderr)

for f in failures:
    print("FAIL:", f)
print(f"{archive}: {len(files)} files: {', '.join(sorted(files))}")
sys.exit(1 if failures else 0)
