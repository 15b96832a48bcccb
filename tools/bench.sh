#!/usr/bin/env bash
# Measures the launcher against the floor programs of bench/ and prints one table of ratios:
# each figure from one interleaved run of its candidates, with the number of runs and the spread.
#   tools/bench.sh [--quick]
# --quick takes fewer runs, for a look in about 5 minutes;
# a full run takes about 15. Not a test: nothing here passes or fails on a time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

quick=
case ${1:-} in
  --quick) quick=1 ;;
  "") ;;
  *) echo "usage: tools/bench.sh [--quick]" >&2; exit 2 ;;
esac

# Runs of each candidate. The rolls wait on the disk for every file and take seconds a run:
# they take at least ROUNDS rounds, then more while SECONDS have not passed, up to MAX.
if [ -n "$quick" ]; then
  launch_runs=40 small_rolls="2 0 2" large_rolls="5 0 5" read_runs=300 decode_runs=1000
  big_runs=50
else
  launch_runs=150 small_rolls="5 300 25" large_rolls="15 60 40" read_runs=1000 decode_runs=5000
  big_runs=200
fi
# The executables without their resources, and the memory a configuration may cost; the
# size limit of a configuration file (launcher/config/decode_conf.h).
goal_bytes=$((180 * 1024))
goal_peak_mib=256
conf_limit=$((1024 * 1024))

say() { echo "bench: $*" >&2; }

# --- Build: the Windows tree as the tests use it, and a native release tree for the decoder.
# Quiet when there is nothing to do; everything the build says when it fails.
build() {
  local log
  log=$(cmake --build "$@" --target tovra_bench -- --quiet 2>&1) || { printf '%s\n' "$log" >&2; exit 1; }
}
tools/setup.sh windows
build --preset windows
native=build/bench-native
[ -f "$native/build.ninja" ] ||
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
build "$native"
bin=$root/build/windows/bin

# --- A Wine prefix of the benchmark's own, and its scratch directory C:\scratch inside it, so
# that the trees sit where an installed application would and nothing else shares the server.
prefix=$root/build/bench-wine
scratch=$prefix/drive_c/scratch
results=$root/build/bench-results
rm -rf "$scratch" "$results"
mkdir -p "$scratch" "$results"
cleanup() {
  tools/wine-server.sh stop "$prefix" || true
  rm -rf "$scratch"
}
trap cleanup EXIT
say "starting Wine in $prefix"
tools/wine-server.sh start "$prefix"
winexec() { tools/wine-exec.sh "$prefix" "$@"; }
# Windows paths: C: is the prefix's drive_c, Z: the Unix root.
winpath() {
  local p=$1
  if [[ $p == "$prefix/drive_c/"* ]]; then p=C:${p#"$prefix/drive_c"}; else p=Z:$p; fi
  printf '%s' "${p//\//\\}"
}
binpath() { winpath "$bin/$1"; }
load() { cut -d' ' -f1 /proc/loadavg; }
load_start=$(load)

# make_tree DIR DIRECTORIES FILES BYTES: DIR/base/update holds FILES files of BYTES random
# bytes in each of DIRECTORIES directories (0: the files directly in update/), and DIR/base
# the same files: an existing base, where every roll replaces each file with the same bytes, so
# that every run starts from the same tree.
make_tree() {
  local dir=$1 dirs=$2 files=$3 bytes=$4 proto=$1/proto
  mkdir -p "$proto" "$dir/base/update"
  for i in $(seq -w 1 "$files"); do head -c "$bytes" /dev/urandom >"$proto/f$i.bin"; done
  if [ "$dirs" -eq 0 ]; then
    cp "$proto"/* "$dir/base/update/"
    cp "$proto"/* "$dir/base/"
  else
    for d in $(seq -w 1 "$dirs"); do
      cp -r "$proto" "$dir/base/update/d$d"
      cp -r "$proto" "$dir/base/d$d"
    done
  fi
  rm -rf "$proto"
}

# drive NAME: runs the plan $results/NAME.plan, its lines in $results/NAME.txt.
drive() {
  winexec "$bin/bench-driver.exe" "$(winpath "$results")\\$1.plan" >"$results/$1.txt"
}

candidate() { printf 'candidate\t%s\t%s\t%s\n' "$@"; }

# roll NAME "ROUNDS SECONDS MAX": the launcher and both floor copiers on the tree $scratch/NAME. update/
# stays (cleanAfterUpdate: false) and each copy writes the bytes the base already holds, so no
# run leaves anything different for the next. Afterwards every run of the launcher must have
# rolled without error and every file of the base must have been written again.
roll() {
  local name=$1 base=$scratch/$1/base started=$results/$1.started rounds seconds max
  read -r rounds seconds max <<<"$2"
  touch "$started"
  printf 'baseDir: %s\nupdate:\n  rollUpdate: true\n  cleanAfterUpdate: false\n' \
    "$(winpath "$base")" >"$scratch/$name.yaml"
  local src dst
  src=\"$(winpath "$base/update")\" dst=\"$(winpath "$base")\"
  {
    printf 'runs\t%s\nuntil\t%s\t%s\nwarmup\t0\nlog\t%s\n' "$rounds" "$seconds" "$max" \
      "$(winpath "$results")\\$name"
    # No javaExecutable: the launcher ends right after the roll, with its launch error.
    candidate launcher 4294967295 "\"$(binpath tovra-launcher.exe)\" \"$(winpath "$scratch/$name.yaml")\""
    candidate floor-steps 0 "\"$(binpath floor-copy-steps.exe)\" $src $dst"
    candidate floor 0 "\"$(binpath floor-copy.exe)\" $src $dst"
    printf 'ratio\tlauncher\tfloor-steps\nratio\tlauncher\tfloor\nratio\tfloor-steps\tfloor\n'
  } >"$results/$name.plan"
  mkdir -p "$results/$name"
  drive "$name"
  local log=$results/$name/launcher.log runs
  runs=$(grep -c "^run"$'\t'"launcher"$'\t' "$results/$name.txt")
  if grep -q 'update roll error' "$log" ||
     [ "$(grep -c '^launch error no Java executable is configured$' "$log")" -ne "$runs" ]; then
    echo "bench: the launcher's roll did not run as expected; its output:" >&2
    cat "$log" >&2
    exit 1
  fi
  local stale
  stale=$(find "$base" -path "$base/update" -prune -o -type f ! -newer "$started" -print)
  if [ -n "$stale" ] || ! diff -rq -x update "$base/update" "$base" >&2; then
    echo "bench: $name: the base does not hold a fresh copy of the update" >&2
    exit 1
  fi
}

# --- The trees, on disk before the first run.
say "making the trees in $scratch"
make_tree "$scratch/small" 50 40 4096
make_tree "$scratch/large" 0 20 $((8 * 1024 * 1024))
sync

# The update addresses are only passed on to the application, never fetched: the machine's
# own name stands in for a server.
platform_url=https://$(uname -n)/platform
application_url=https://$(uname -n)/app

# --- Whole launch to a trivial child, each launcher against the floor of its own subsystem.
say "launch to a trivial child: $launch_runs runs of 4 candidates"
launch_dir=$scratch/launch
mkdir -p "$launch_dir"
child=$(binpath trivial-child.exe)
cat >"$scratch/launch.yaml" <<EOF
baseDir: $(winpath "$launch_dir")
tovraApplication:
  javaExecutable: $child
  platformBootstrap: boot.jar
  platformUpdateUrl: $platform_url
  applicationUpdateUrl: $application_url
EOF
# The command line the launcher gives the child, for the floors to give it too.
child_line="\"$child\" -jar boot.jar $(winpath "$launch_dir") $platform_url $application_url"
{
  printf 'runs\t%s\nwarmup\t3\n' "$launch_runs"
  candidate gui 0 "\"$(binpath tovra-launcher.exe)\" \"$(winpath "$scratch/launch.yaml")\""
  candidate console 0 "\"$(binpath tovra-launcher-console.exe)\" \"$(winpath "$scratch/launch.yaml")\""
  candidate floor 0 "\"$(binpath floor-launcher.exe)\" $child_line"
  candidate floor-console 0 "\"$(binpath floor-launcher-console.exe)\" $child_line"
  printf 'ratio\tgui\tfloor\nratio\tconsole\tfloor-console\n'
} >"$results/launch.plan"
drive launch

# --- readConf in process, under Wine.
sample=$scratch/sample.yaml
cat >"$sample" <<EOF
baseDir: C:\\App
update:
  rollUpdate: true
  cleanAfterUpdate: true
tovraApplication:
  javaExecutable: C:\\App\\jre\\bin\\javaw.exe
  jvmOpts: [-Xmx512m]
  platformBootstrap: C:\\App\\boot.jar
  platformUpdateUrl: $platform_url
  applicationUpdateUrl: $application_url
  applicationArguments: []
EOF
say "readConf in process: $read_runs runs"
sample_bytes=$(wc -c <"$sample")
winexec "$bin/bench-read-conf.exe" time "$(winpath "$sample")" "$read_runs" >"$results/read.txt"

# --- The rolls.
read -r rounds seconds _ <<<"$small_rolls"
say "roll of 2,000 files x 4 KiB: 3 candidates, $rounds rounds or more for ${seconds}s (a round takes about a minute)"
roll small "$small_rolls"
read -r rounds seconds _ <<<"$large_rolls"
say "roll of 20 files x 8 MiB: 3 candidates, $rounds rounds or more for ${seconds}s"
roll large "$large_rolls"

# --- The decoder natively, against libyaml's own event parse.
# About 100 KiB: the sample's keys with 1,500 JVM options, and 600 entries under an unknown key.
big=$scratch/big.yaml
{
  printf 'baseDir: C:\\App\nupdate:\n  rollUpdate: true\ntovraApplication:\n'
  printf '  javaExecutable: C:\\App\\jre\\bin\\javaw.exe\n  jvmOpts:\n'
  for i in $(seq -w 1 1500); do printf '  - -Dbench.option.%s=value-%s\n' "$i" "$i"; done
  printf '  platformBootstrap: C:\\App\\boot.jar\n  applicationArguments: [--fast, --quiet]\n'
  printf 'plugins:\n'
  for i in $(seq -w 1 600); do
    printf '  plugin-%s: {name: Plugin %s, version: 1.0.%s, enabled: true, paths: [lib/p%s.jar]}\n' \
      "$i" "$i" "$i" "$i"
  done
} >"$big"
say "the decoder natively"
"$native/bin/bench-decode" time "$sample" "$decode_runs" >"$results/decode-sample.txt"
"$native/bin/bench-decode" time "$big" "$big_runs" >"$results/decode-big.txt"

# --- Peak memory: the shapes that cost the decoder most, just under the size limit,
# natively; under Windows the densest of them through readConf, and a file one byte over the
# limit, which readConf refuses unread.
shapes=$scratch/shapes
mkdir -p "$shapes"
shape_names=$(python3 bench/worst_shapes.py "$shapes" "$conf_limit")
head -c "$conf_limit" < <(yes -- '- a') >"$shapes/over-limit.yaml"
printf '\n' >>"$shapes/over-limit.yaml"
say "peak memory: $(wc -w <<<"$shape_names") shapes under the size limit, one over it"
for shape in $shape_names; do
  "$native/bin/bench-decode" peak "$shapes/$shape.yaml" >"$results/peak-native-$shape.txt"
done
for shape in flow-keys over-limit; do
  winexec "$bin/bench-read-conf.exe" peak "$(winpath "$shapes/$shape.yaml")" \
    >"$results/peak-wine-$shape.txt"
done
rm -rf "$shapes"
load_end=$(load)

# --- The table.
# row FIGURE FILE OURS FLOOR GOAL: a figure from one driver's lines; GOAL is the highest ratio
# that meets it, or "-" for a figure that only explains another.
row() {
  awk -F'\t' -v figure="$1" -v ours="$3" -v floor="$4" -v goal="$5" '
    function num(x) { return sprintf(x >= 100 ? "%.0f" : x >= 10 ? "%.1f" : "%.2f", x) }
    function show(t, q1, q3, unit,   scale, u) {
      if (unit == "us") { t /= 1000; q1 /= 1000; q3 /= 1000 }
      if (t >= 1000) { scale = 1000; u = "s" } else if (t >= 1) { scale = 1; u = "ms" }
      else { scale = 0.001; u = "µs" }
      return sprintf("%s %s (%s–%s)", num(t / scale), u, num(q1 / scale), num(q3 / scale))
    }
    $1 == "time" && $2 == ours { runs = $3; a = show($4, $5, $6, $9) }
    $1 == "time" && $2 == floor { b = show($4, $5, $6, $9) }
    $1 == "ratio" && $2 == ours && $3 == floor { r = $4; rq = sprintf("%.3f (%.3f–%.3f)", $4, $5, $6) }
    END {
      met = goal == "-" ? "" : (r <= goal ? "yes" : "no")
      printf "| %s | %s | %s | %s | %s | %s | %s |\n", figure, runs, a, b, rq,
             goal == "-" ? "" : "≤ " goal, met
    }' "$results/$2.txt"
}

# time_row FIGURE FILE NAME LIMIT_US: a median in microseconds, against a bound or "-".
time_row() {
  awk -F'\t' -v figure="$1" -v name="$3" -v limit="$4" '
    $1 == "time" && $2 == name {
      printf "| %s | %s | %.1f µs (%.1f–%.1f) | | | %s | %s |\n", figure, $3, $4, $5, $6,
             (limit == "-" ? "" : "< " limit " µs"), (limit == "-" ? "" : ($4 < limit ? "yes" : "no"))
    }' "$results/$2.txt"
}

# peak_row FIGURE FILE: peak resident memory against the goal for any file under the limit.
peak_row() {
  awk -F'\t' -v figure="$1" -v goal="$goal_peak_mib" '
    $1 == "peak" {
      mib = $3 / 1048576
      printf "| %s | 1 | %.0f MiB peak | %.0f KiB file | | ≤ %d MiB | %s |\n", figure, mib,
             $2 / 1024, goal, (mib <= goal ? "yes" : "no")
      if ($4 != "decoded") printf "| (outcome: %s) | | | | | | |\n", $4
    }' "$results/$2.txt"
}

# size_row EXE: the executable's bytes without its resources (.rsrc) against the goal.
size_row() {
  # objdump gives the section's own size; in the file it takes whole units of FileAlignment.
  local size rsrc align
  size=$(stat -c %s "$bin/$1")
  rsrc=$(x86_64-w64-mingw32-objdump -h "$bin/$1" | awk '$2 == ".rsrc" { print $3 }')
  align=$(x86_64-w64-mingw32-objdump -p "$bin/$1" | awk '$1 == "FileAlignment" { print $2 }')
  size=$((size - (16#${rsrc:-0} + 16#$align - 1) / 16#$align * 16#$align))
  awk -v name="$1" -v size="$size" -v goal="$goal_bytes" 'BEGIN {
    printf "| `%s` without its resources | | %.1f KiB | 180 KiB | %.3f | ≤ 1 | %s |\n", name,
           size / 1024, size / goal, (size <= goal ? "yes" : "no")
  }'
}

commit=$(git rev-parse --short HEAD)
git diff --quiet HEAD -- . ':!build' 2>/dev/null || commit="$commit (with local changes)"
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
table=$results/table.md
{
  echo "tovra-launcher benchmark, $(date -u +%Y-%m-%d), commit $commit$([ -n "$quick" ] && echo ', --quick')"
  echo "Machine: $(nproc) cores ($cpu), $(wine --version 2>/dev/null || echo Wine), load average $load_start at the start and $load_end at the end."
  echo "Times: median (interquartile range) of the runs; ratio: of the medians (interquartile range of the ratios of runs taken side by side)."
  echo
  echo "| Figure | Runs | Ours | Floor | Ratio | Goal | Met |"
  echo "|---|---|---|---|---|---|---|"
  row "roll of 2,000 files × 4 KiB in 50 directories over an existing base, vs the floor copier with the required steps" small launcher floor-steps 1.10
  row "the same roll vs the bare floor copier" small launcher floor -
  row "the required steps alone: the floor with them vs the bare floor" small floor-steps floor -
  row "roll of 20 files × 8 MiB, vs the floor copier with the required steps" large launcher floor-steps 1.10
  row "the same roll vs the bare floor copier" large launcher floor -
  row "whole launch to a trivial child: \`tovra-launcher.exe\` vs the GUI floor launcher" launch gui floor 1.05
  row "whole launch: the console twin vs the console floor launcher" launch console floor-console 1.05
  row "\`readConf\` of the $sample_bytes-byte sample in process, under Wine, vs a bare read of the file" read readConf read -
  time_row "of which decoding it in memory, under Wine" read decodeConf -
  time_row "decoding the $sample_bytes-byte sample natively" decode-sample decodeConf 50
  row "decoding the $sample_bytes-byte sample natively, vs libyaml's own event parse" decode-sample decodeConf libyaml-events -
  row "decoding a $(($(stat -c %s "$big") / 1024)) KiB configuration natively, vs libyaml's own event parse" decode-big decodeConf libyaml-events 2
  for shape in $shape_names; do
    peak_row "peak memory decoding the shape $shape just under the size limit, natively" "peak-native-$shape"
  done
  peak_row "peak memory of \`readConf\` on the shape flow-keys, under Wine" peak-wine-flow-keys
  peak_row "peak memory of \`readConf\` on a file one byte over the limit, under Wine" peak-wine-over-limit
  size_row tovra-launcher.exe
  size_row tovra-launcher-console.exe
} >"$table"
cat "$table"
say "the driver's lines are in $results"
