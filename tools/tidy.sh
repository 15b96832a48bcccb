#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the portable core and its tests as a native build
# compiles them; any finding fails.
#   tidy.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$build/compile_commands.json" "$root" <<'PY' | xargs -r -P2 -n4 clang-tidy -p "$build" --quiet
import json, sys
root = sys.argv[2] + "/"
files = {e["file"] for e in json.load(open(sys.argv[1]))}
for f in sorted(files):
    if f.startswith(root) and not f.startswith(root + "third_party") and not f.startswith(root + "build"):
        print(f)
PY
