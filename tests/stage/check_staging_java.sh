#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The staging example and the demo's update cycle through the real JVM, the real tool and
# the real launcher under Wine:
# - StagingCheck runs examples/staging/Staging.java against tovra-stage.exe;
# - the demo application, started by the launcher, stages its next version, and the next
#   start rolls it in and prints it.
#   check_staging_java.sh SOURCE_DIR BIN_DIR WINE_PREFIX WORK_DIR
set -uo pipefail
source=$1 bin=$2 prefix=$3 work=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$work" && mkdir -p "$work/classes" "$work/demo/app"
javac -d "$work/classes" "$source/examples/staging/Staging.java" \
  "$source/examples/demo-app/Demo.java" "$source/tests/stage/StagingCheck.java" || exit 1

# The JVM is a Linux program here: it starts the Windows tool through wine, in our prefix.
export WINEPREFIX=$prefix WINEDEBUG=-all
java -cp "$work/classes" StagingCheck "$work/check/app" wine "$bin/tovra-stage.exe" ||
  fail "StagingCheck"

# The demo as tools/run.sh sets it up, in a folder of its own.
demo=$work/demo
jar --create --file "$demo/demo.jar" --main-class Demo -C "$work/classes" . || exit 1
cp "$bin/wine-java.exe" "$demo/java.exe"
echo 1.0 >"$demo/app/version.txt"
cat >"$demo/demo.yaml" <<YAML
baseDir: app
update:
  rollUpdate: true
  cleanAfterUpdate: true
tovraApplication:
  javaExecutable: ./java.exe
  jvmOpts: ['-Ddemo.stageTool=$bin/tovra-stage.exe']
  platformBootstrap: demo.jar
YAML

# start N PATTERN...: the Nth start's output holds every line given, in order.
start() {
  local n=$1 out
  shift
  out=$(cd "$demo" && "$source/tools/wine-exec.sh" "$prefix" "$bin/test-runner.exe" \
          --handles inherit 'Z:'"${bin//\//\\}"'\tovra-launcher-console.exe' \
          'tovra-launcher demo.yaml' 2>&1 </dev/null)
  local expected joined
  joined=$(printf '%s\n' "$@")
  expected=$(grep -Fx -f <(printf '%s\n' "$@") <<<"$out")
  if [ "$expected" != "$joined" ]; then
    fail "start $n printed:"$'\n'"$out"$'\n'"instead of these lines, in order:"$'\n'"$joined"
  else
    echo "start $n: ok"
  fi
}
start 1 "update directory app/update doesn't exist. skip update" "installed version: 1.0" \
  "staged version 1.1 for the next start"
start 2 "update dir at path app/update" "update directory deleted app/update" \
  "installed version: 1.1" "staged version 1.2 for the next start"
# The lock's file stays beside update/, empty.
[ -z "$(ls "$demo/app" | grep -v -e '^version.txt$' -e '^update$' -e '^update.tovra-lock$')" ] ||
  fail "left in the base directory: $(ls "$demo/app")"

rm -rf "$work"
exit $((failures > 0))
