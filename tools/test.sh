#!/usr/bin/env bash
# Sets up, builds and runs every test: the native unit tests with sanitizers, the fuzz
# target for a bounded time, and the Windows tests under Wine. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh native windows
status=0
ctest --preset native -j2 || status=1
ctest --preset windows -j2 || status=1
exit $status
