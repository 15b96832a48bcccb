#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs clang-tidy (.clang-tidy) over the portable core and its tests as a native build
# compiles them; any finding fails.
#   tidy.sh BUILD_DIR
# Incremental: a translation unit is checked again only when something it is made of changed
# since its last clean check. Its stamp in BUILD_DIR/clang-tidy/ holds a digest of
# - clang-tidy's version and .clang-tidy,
# - the unit's compile command,
# - the content of its source and of every header it includes, as the build's dependency
#   log lists them (a unit the build has not compiled yet is always checked).
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
exec python3 - "$build" "$root" <<'PY'
import concurrent.futures, hashlib, json, os, shlex, subprocess, sys

build, root = sys.argv[1], sys.argv[2]
stamps = os.path.join(build, "clang-tidy")
os.makedirs(stamps, exist_ok=True)


def ours(path):
    return path.startswith(root + "/") and not path.startswith((root + "/third_party/", root + "/build/"))


def dependencies():
    """Object file (as the build names it) -> the files it was compiled from."""
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True,
                         check=True).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if line and not line[0].isspace():
            target, _, info = line.partition(": #deps")
            current = target if "(VALID)" in info else None
            if current:
                deps[current] = []
        elif line.strip() and current:
            deps[current].append(os.path.normpath(os.path.join(build, line.strip())))
    return deps


digests = {}
def file_digest(path):
    if path not in digests:
        try:
            with open(path, "rb") as f:
                digests[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            digests[path] = "missing"
    return digests[path]


version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True,
                         check=True).stdout
common = version + file_digest(os.path.join(root, ".clang-tidy"))
deps = dependencies()

units = {}
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    source = entry["file"]
    if not ours(source):
        continue
    words = shlex.split(entry["command"])
    output = words[words.index("-o") + 1] if "-o" in words else None
    inputs = deps.get(output)
    if inputs is None:
        key = None
    else:
        parts = [common, entry["command"], source] + [p + " " + file_digest(p) for p in sorted(set(inputs + [source]))]
        key = hashlib.sha256("\n".join(parts).encode()).hexdigest()
    units[source] = key


def stamp_path(source):
    return os.path.join(stamps, hashlib.sha256(source.encode()).hexdigest()[:32])


def up_to_date(source, key):
    try:
        return key is not None and open(stamp_path(source)).read() == key
    except OSError:
        return False


todo = sorted(s for s, k in units.items() if not up_to_date(s, k))


def check(source):
    run = subprocess.run(["clang-tidy", "-p", build, "--quiet", source], capture_output=True,
                         text=True)
    return source, run.returncode, run.stdout + run.stderr


failed = 0
with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
    for source, status, output in pool.map(check, todo):
        if status == 0:
            if units[source] is not None:
                with open(stamp_path(source), "w") as f:
                    f.write(units[source])
        else:
            failed += 1
            # clang-tidy's count of suppressed warnings in other headers is noise here.
            lines = [l for l in output.splitlines() if "warnings generated" not in l]
            print("\n".join(lines))
print(f"clang-tidy: {len(todo)} of {len(units)} translation units checked, "
      f"{len(units) - len(todo)} unchanged since their last clean check, {failed} with findings")
sys.exit(1 if failed else 0)
PY
