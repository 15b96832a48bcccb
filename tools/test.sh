#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Sets up, builds and runs every test: the native unit tests with sanitizers and the source
# checks, the fuzz target for a bounded time, and the Windows tests under Wine with the
# checks of what ships. Exits non-zero on any failure. The README lists every step.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh native windows fuzz
status=0
ctest --preset native -j2 || status=1

# The configuration decoder on arbitrary bytes, from the seed corpus, for a bounded time.
# New inputs go to a scratch directory so the repository's corpus stays as reviewed.
fuzz_work=$(mktemp -d)
fuzz_log=build/fuzz/config_fuzzer.log
if build/fuzz/bin/config_fuzzer -max_total_time=45 -timeout=10 -rss_limit_mb=2048 \
     -artifact_prefix=build/fuzz/ "$fuzz_work" fuzz/corpus >"$fuzz_log" 2>&1; then
  echo "config_fuzzer: $(grep -o 'Done [0-9]* runs' "$fuzz_log" || echo done), no failures"
else
  echo "config_fuzzer failed; the end of $fuzz_log:" >&2
  tail -n 40 "$fuzz_log" >&2
  status=1
fi
rm -rf "$fuzz_work"

# A Windows test program that fails is run once more: Wine, not the code under test, has
# been seen to fail a run now and then on a loaded machine. A test that fails twice fails.
ctest --preset windows -j2 --repeat until-pass:2 || status=1
exit $status
