#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Makes the release archive with CPack (as the package target does, without building again)
and checks it as a team receives it: one folder holding the executables as built, the
example configuration, the reference pages of docs/, the licence and a SHA256SUMS that
`sha256sum -c` accepts for every other file; entries sorted by name and dated at the commit.
The documents are written for the default names; a branded archive's copies must name the
branded executables and product wherever the sources name the defaults, and change nothing
else but the passages marked for the source or the archive alone. No shipped page may name a
file of the repository that the archive lacks, and no line of a branded page may call the
product a launcher.
  check_package.py CPACK BUILD_DIR SOURCE_DIR NAME VERSION PRODUCT"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import time
import zipfile

cpack, build, source, name, version, product = sys.argv[1:7]
default = "tovra-launcher"
# The launcher prints this line whatever its file name.
usage = f"usage: {default} CONFIG"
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
    "examples/staging/Staging.java":
        open(os.path.join(source, "examples", "staging", "Staging.java"), "rb").read(),
    f"{name}-console.exe": open(os.path.join(bin_dir, f"{name}-console.exe"), "rb").read(),
    "LICENSE": open(os.path.join(source, "LICENSE"), "rb").read(),
    "tovra-conf-check.exe": open(os.path.join(bin_dir, "tovra-conf-check.exe"), "rb").read(),
    "tovra-stage.exe": open(os.path.join(bin_dir, "tovra-stage.exe"), "rb").read(),
}
for file, content in shipped.items():
    if files.get(file) != content:
        failures.append(f"{file} is missing or not the file built" if file in files
                        else f"{file} is missing")

# The example configuration and every page of docs/, none of docs/dev/, and their pictures.
documents = {"example.yaml": os.path.join(source, "examples", "example.yaml")}
docs = os.path.join(source, "docs")
for page in sorted(os.listdir(docs)):
    if page.endswith(".md"):
        documents[f"docs/{page}"] = os.path.join(docs, page)
if len(documents) == 1:
    failures.append(f"{docs} holds no page to ship")
images = os.path.join(docs, "images")
for picture in sorted(os.listdir(images)) if os.path.isdir(images) else []:
    shipped[f"docs/images/{picture}"] = open(os.path.join(images, picture), "rb").read()
for file, content in shipped.items():
    if file.startswith("docs/images/") and files.get(file) != content:
        failures.append(f"{file} is missing or not the picture of the sources")
for file in files:
    if file.startswith("docs/") and file not in documents and file not in shipped:
        failures.append(f"{file} ships, but docs/ has no such page")


def as_shipped(text):
    """A page as the archive holds it, names aside: without its passages for the source
    alone, and with those for the archive alone (cmake/package-docs.cmake)."""
    text = re.sub(r"\n<!-- source only -->\n.*?\n<!-- end source only -->\n", "\n", text,
                  flags=re.S)
    return re.sub(r"\n<!-- archive only\n(.*?)\n-->\n", r"\n\1\n", text, flags=re.S)


branded = (name, product) != (default, default)
for file, path in documents.items():
    written = as_shipped(open(path, "rb").read().decode()).encode()
    if file not in files:
        failures.append(f"{file} is missing")
    elif not branded:
        if files[file] != written:
            failures.append(f"{file} is not {path} as written")
    else:
        ours = files[file].decode().split("\n")
        theirs = written.decode().split("\n")
        if len(ours) != len(theirs):
            failures.append(f"{file} has {len(ours)} lines, {path} {len(theirs)}")
            continue
        for number, (line, source_line) in enumerate(zip(ours, theirs), 1):
            if default in line.replace(usage, ""):
                failures.append(f"{file}:{number} names {default}: {line}")
            elif default not in source_line and line != source_line:
                failures.append(f"{file}:{number} differs from {path} without a name in it")
# A file of the repository that a page names must be in the archive: a reader has the
# archive, not the repository. The repository's folders are those the source holds, but for
# build/, where a tree is built (a page may say where a build puts a program).
folders = [entry for entry in sorted(os.listdir(source))
           if os.path.isdir(os.path.join(source, entry)) and not entry.startswith(".")
           and entry != "build"]
pointer = re.compile(r"(?<![\w.%/\\-])((?:" + "|".join(map(re.escape, folders)) +
                     r")/[\w./-]*)")
for file in documents:
    for number, line in enumerate(files.get(file, b"").decode().split("\n"), 1):
        for named in pointer.findall(line):
            named = named.rstrip(".")
            if not any(f == named or f.startswith(named.rstrip("/") + "/") for f in files):
                failures.append(f"{file}:{number} names {named}, which the archive lacks")
    if branded:
        # The product is the team's application; only the executables are launchers.
        for number, line in enumerate(files.get(file, b"").decode().split("\n"), 1):
            if product in line and re.search(r"\blaunchers?\b", line, re.I):
                failures.append(f"{file}:{number} calls {product} a launcher: {line}")

if branded:
    # Where the defaults stood, the branded names must now stand.
    text = {f: files.get(f, b"").decode() for f in documents}
    for expected, where in ((f"{name}.exe", "example.yaml"), (f"{name}.exe", "docs/output.md"),
                            (f"{name}-console.exe", "docs/output.md"),
                            (product, "docs/README.md")):
        if expected not in text[where]:
            failures.append(f"{where} does not name {expected}")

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
