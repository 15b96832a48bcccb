#!/usr/bin/env bash
# Runs every libFuzzer target from its reviewed seed corpus and prints, for each, how many
# inputs it ran and the coverage it reached; exits non-zero when any target finds a fault.
#   tools/fuzz.sh [-j JOBS] [SECONDS] [TARGET...]
# SECONDS per target (default 60); JOBS targets at a time (default 2, the machine's cores at
# most); TARGET names such as clean_path (default: every folder of fuzz/corpus). New inputs go
# to a scratch directory, so fuzz/corpus stays as reviewed; a finding is kept in
# build/fuzz/findings/TARGET/ and every run's log in build/fuzz/logs/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=2
if [ "${1:-}" = -j ]; then
  jobs=$2
  shift 2
fi
seconds=${1:-60}
[ $# -eq 0 ] || shift
if ! [[ $jobs =~ ^[1-9][0-9]*$ && $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tools/fuzz.sh [-j JOBS] [SECONDS] [TARGET...]" >&2
  exit 2
fi
cores=$(nproc)
[ "$jobs" -le "$cores" ] || jobs=$cores

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

tools/setup.sh fuzz
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p build/fuzz/logs

# One target for the given time; its summary line on success, the end of its log otherwise.
# A timeout of 10 s per input and 2 GiB of memory are findings too.
run_target() {
  local name=$1 log=build/fuzz/logs/$1.log findings=build/fuzz/findings/$1/
  if [ ! -x "build/fuzz/bin/${name}_fuzzer" ] || [ ! -d "fuzz/corpus/$name" ]; then
    echo "$name: no such target (build/fuzz/bin/${name}_fuzzer with fuzz/corpus/$name)" >&2
    return 1
  fi
  mkdir -p "$scratch/$name" "$findings"
  if "build/fuzz/bin/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$findings" "$scratch/$name" "fuzz/corpus/$name" \
       >"$log" 2>&1; then
    # libFuzzer's last status line: "#RUNS DONE cov: N ft: N corp: N/SIZE ...".
    local done
    done=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)
    if [[ $done =~ ^#([0-9]+).*cov:\ ([0-9]+)\ ft:\ ([0-9]+)\ corp:\ ([0-9]+) ]]; then
      echo "$name: ${BASH_REMATCH[1]} runs in $seconds s, cov ${BASH_REMATCH[2]}," \
        "ft ${BASH_REMATCH[3]}, corpus ${BASH_REMATCH[4]}, no findings"
    else
      echo "$name: ran $seconds s without a finding (no summary in $log)"
    fi
  else
    # What the target said about the input, else libFuzzer's own report.
    {
      echo "$name: FINDING (kept in $findings), from $log:"
      grep -E -A3 '^(property broken|unexpected error text)' "$log" ||
        grep -E -A12 '^==[0-9]+==[[:space:]]*ERROR' "$log" | head -n 14 || tail -n 20 "$log"
      grep -E '^(SUMMARY|artifact_prefix)' "$log" || true
    } >&2
    return 1
  fi
}

status=0
running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_target "$name" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
