#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds what ships a second time, from a copy of the sources in a clean tree at other paths,
# and compares the executables and the release archive with the main tree's byte for byte.
#   check_reproducible.sh SOURCE_DIR BUILD_DIR TOOLCHAIN_FILE ARCHIVE_NAME
# The copy holds the files git knows of (tracked, or new and not ignored) as they are in the
# working tree, and libyaml. Its tree (BUILD_DIR/release-copy) is kept for the branded check,
# which configures it again with the team's names: one more build of what ships serves both.
# A pass leaves a stamp of what it compared (the sources and the main tree's results); while
# those stay the same and the tree is there, a run says so and builds nothing.
set -euo pipefail
source=$1 build=$2 toolchain=$3 archive=$4
copy=$build/release-copy
stamp=$copy.stamp
results=(bin/tovra-launcher.exe bin/tovra-launcher-console.exe "$archive")

files() { git -C "$source" ls-files -z --cached --others --exclude-standard; }
digest() {
  {
    (cd "$source" && files | xargs -0 -r sha256sum -- 2>/dev/null || true)
    (cd "$source" && find third_party/libyaml -type f -print0 | LC_ALL=C sort -z |
       xargs -0 sha256sum --)
    (cd "$build" && sha256sum -- "${results[@]}")
    sha256sum -- "$toolchain"
  } | sha256sum | cut -d' ' -f1
}

key=$(digest)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ] && [ -f "$copy/out/CMakeCache.txt" ]; then
  echo "sources and results unchanged since the last pass: nothing to rebuild"
  exit 0
fi

rm -rf "$copy" "$stamp"
mkdir -p "$copy/src"
(cd "$source" && files | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
   tar --null -T - -cf - && tar -cf - third_party/libyaml) | tar -xif - -C "$copy/src"
# The archive's time is the commit's; the copy has no git history to read it from.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
printf '%s\n' "$SOURCE_DATE_EPOCH" >"$copy/epoch"
log=$copy/build.log
if ! cmake -S "$copy/src" -B "$copy/out" -G Ninja --toolchain "$toolchain" \
       -DCMAKE_BUILD_TYPE=Release -DTOVRA_TESTS=OFF >"$log" 2>&1 ||
   ! cmake --build "$copy/out" --target package >>"$log" 2>&1; then
  cat "$log"
  exit 1
fi

status=0
for result in "${results[@]}"; do
  if cmp -- "$build/$result" "$copy/out/$result"; then
    echo "$result: identical ($(stat -c %s "$build/$result") bytes)"
  else
    echo "FAIL: $result differs between $build and $copy/out"
    status=1
  fi
done
if [ $status = 0 ]; then
  printf '%s\n' "$key" >"$stamp"
fi
exit $status
