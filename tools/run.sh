#!/usr/bin/env bash
# Builds what is needed and runs the launcher under Wine on a configuration (by default the
# demo in examples/), printing its output and its full 32-bit exit status.
#   tools/run.sh [CONFIG]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh windows
bin=build/windows/bin
prefix=build/windows/wine
config=${1:-examples/demo.yaml}
tools/wine-server.sh start "$prefix"
trap 'tools/wine-server.sh stop "$prefix"' EXIT
# The console twin, so that the runner's output and the launcher's share one terminal.
tools/wine-exec.sh "$prefix" "$bin/test-runner.exe" --handles inherit \
  "$bin/tovra-launcher-console.exe" "tovra-launcher \"$(winepath -w "$config" 2>/dev/null)\""
