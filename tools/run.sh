#!/usr/bin/env bash
# Builds what is needed and runs the launcher under Wine on a configuration (by default the
# demo in examples/), printing its output and its full 32-bit exit status.
#   tools/run.sh [CONFIG]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh windows
bin=build/windows/bin
prefix=$PWD/build/windows/wine
config=${1:-examples/demo.yaml}

if [ $# -eq 0 ]; then
  # The demo: the application's jar, a staged update for the launcher to roll, and the
  # machine's own Java under the name a Windows runtime has.
  demo=build/demo
  mkdir -p "$demo/classes" "$demo/app/update"
  javac -d "$demo/classes" examples/demo-app/Demo.java
  jar --create --file "$demo/demo.jar" --main-class Demo -C "$demo/classes" .
  ln -sf "$(readlink -f "$(command -v java)")" "$demo/java.exe"
  echo "1.1 (rolled in by the launcher at $(date +%T))" >"$demo/app/update/version.txt"
fi

tools/wine-server.sh start "$prefix"
trap 'tools/wine-server.sh stop "$prefix"' EXIT
# The console twin, so that the launcher's output and the runner's share this terminal. The
# runner prints the launcher's full 32-bit status, which Wine would cut to 8 bits for us.
tools/wine-exec.sh "$prefix" "$bin/test-runner.exe" --handles inherit \
  "$bin/tovra-launcher-console.exe" "tovra-launcher \"$config\""
# Under Wine, a Linux JVM is a Unix process that Wine neither waits for nor reports the
# status of; let its output finish before the prompt returns.
for _ in $(seq 50); do
  pgrep -f "build/demo/demo.jar" >/dev/null || break
  sleep 0.2
done
