#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The demo's Wine bridge (examples/wine-java) stops with an error, instead of waiting
# forever for a status file that the shell could never write:
# - run from drive C: (not the Unix root), it names its folder;
# - run by an ordinary user from a folder that user may not write, it names the file;
# and, from a writable folder on Z:, it passes the JVM's status back.
#   check_wine_java.sh WINE_JAVA ROOT_PREFIX USER USER_PREFIX WORK_DIR
set -uo pipefail
bridge=$1 prefix=$2 user=$3 user_prefix=$4 work=$5
exec_wine=$(dirname "$0")/../../tools/wine-exec.sh
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect NAME STATUS STDERR_PATTERN COMMAND...: the exit status and standard error, exactly.
expect() {
  local name=$1 status=$2 pattern=$3 err
  shift 3
  err=$("$@" 2>&1 >/dev/null </dev/null)
  local got=$?
  if [ "$got" != "$status" ] || ! grep -Eqx -- "$pattern" <<<"$err"; then
    fail "$name: status $got, standard error '$err'; expected $status and /$pattern/"
  else
    echo "$name: status $got${err:+, $err}"
  fi
}

rm -rf "$work" && mkdir -p "$work"
drive_c=$prefix/drive_c/tovra-wine-java
mkdir -p "$drive_c" && cp "$bridge" "$drive_c/java.exe"
expect "on drive C:" 1 'wine-java: C:\\tovra-wine-java is not on drive Z:, the Unix root' \
  "$exec_wine" "$prefix" 'C:\tovra-wine-java\java.exe' -version
rm -rf "$drive_c"

if [ "$(id -u)" = 0 ]; then
  # A folder the test user may read but not write: the status file cannot be made there.
  mkdir -p "$work/read-only" && cp "$bridge" "$work/read-only/java.exe"
  chmod 755 "$work" "$work/read-only" && chmod 755 "$work/read-only/java.exe"
  windows_dir="Z:${work//\//\\}\\read-only"
  expect "unwritable folder" 1 \
    "wine-java: cannot write the status file ${windows_dir//\\/\\\\}\\\\java-status-[0-9]+\\.part: .+" \
    "$exec_wine" --as "$user" "$user_prefix" "$work/read-only/java.exe" -version
fi

mkdir -p "$work/writable" && cp "$bridge" "$work/writable/java.exe"
expect "writable folder" 0 '.*' "$exec_wine" "$prefix" "$work/writable/java.exe" -version
[ -z "$(ls "$work/writable" | grep -v '^java.exe$')" ] || fail "status files left: $(ls "$work/writable")"
rm -rf "$work"
exit $((failures > 0))
