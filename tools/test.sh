#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Sets up, builds and runs every test: the native unit tests with sanitizers and the source
# checks, every fuzz target for a bounded time, and the Windows tests under Wine with the
# checks of what ships. Exits non-zero on any failure. The README lists every step.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh native windows fuzz
status=0
ctest --preset native -j2 || status=1

# Every fuzz target from its seed corpus, 40 seconds each, two at a time: about two minutes.
tools/fuzz.sh 40 || status=1

# The Windows test programs under Wine, each run once: a test that needs a second try fails.
ctest --preset windows -j2 || status=1
exit $status
