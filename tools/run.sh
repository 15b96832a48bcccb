#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds what is needed and runs the launcher under Wine on a configuration, printing its
# output and its full 32-bit exit status. Without CONFIG it runs the demo in examples/ twice:
# the demo application stages its next version through tovra-stage (examples/staging), and
# the second start rolls it in and prints the new version.
#   tools/run.sh [CONFIG]
# CONFIG is taken as the launcher would take it in the caller's directory, where it then
# runs; the demo runs from the repository's root, where its relative paths point. The script
# ends with the launcher's status as far as a shell can carry it: the low 8 bits, or 1 when
# those are 0 and the status is not (the launcher's own failure, -1, gives 255).
set -euo pipefail
caller=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
step() { echo "run: $*"; }
quiet() {
  local log
  if ! log=$("$@" 2>&1); then
    printf '%s\n' "$log" >&2
    return 1
  fi
}

if [ $# -gt 0 ] && [[ $1 == *\"* ]]; then
  echo "run: a configuration path with a double quote cannot be passed on: $1" >&2
  exit 2
fi
tools/setup.sh windows
bin=$root/build/windows/bin
prefix=$root/build/windows/wine

if [ $# -eq 0 ]; then
  # The demo: the application's jar with the staging class, its installed version, and a
  # java.exe that runs the machine's own Java 17 (see examples/wine-java).
  demo=build/demo
  [ -f "$demo/demo.jar" ] || step "preparing the demo in $demo"
  mkdir -p "$demo/classes" "$demo/app"
  quiet javac -d "$demo/classes" examples/demo-app/Demo.java examples/staging/Staging.java
  quiet jar --create --file "$demo/demo.jar" --main-class Demo -C "$demo/classes" .
  cp "$bin/wine-java.exe" "$demo/java.exe"
  [ -f "$demo/app/version.txt" ] || echo 1.0 >"$demo/app/version.txt"
  config=examples/demo.yaml
  starts=2
else
  config=$1
  starts=1
  cd "$caller"
fi

[ -d "$prefix" ] || step "making the Wine prefix build/windows/wine (first run only)"
"$root/tools/wine-server.sh" start "$prefix"
trap '"$root/tools/wine-server.sh" stop "$prefix"' EXIT

# The console twin, so that the launcher's output and the runner's reach this terminal. The
# runner prints the launcher's full 32-bit status, which Wine would cut to 8 bits for us.
windows() { local path=$1; printf 'Z:%s' "${path//\//\\}"; }
log=$(mktemp)
for ((start = 1; start <= starts; start++)); do
  [ "$start" = 1 ] || step "starting again: the launcher rolls in what the application staged"
  "$root/tools/wine-exec.sh" "$prefix" "$bin/test-runner.exe" --handles inherit \
    "$(windows "$bin/tovra-launcher-console.exe")" "tovra-launcher \"$config\"" | tee "$log" || true
  status=$(sed -n 's/.*exit status \([0-9][0-9]*\)$/\1/p' "$log" | tail -n 1)
  [ "$status" = 0 ] || break
done
rm -f "$log"
[ -n "$status" ] || exit 1
low=$((status % 256))
if [ "$low" = 0 ] && [ "$status" != 0 ]; then exit 1; fi
exit "$low"
