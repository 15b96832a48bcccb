#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Starts or stops the one wineserver a test run keeps warm, making the prefix on first use.
#   wine-server.sh start|stop PREFIX [USER]
set -e
action=$1 prefix=$2 user=${3:-}
as() {
  if [ -n "$user" ] && [ "$(id -u)" = 0 ]; then
    runuser -u "$user" -- env HOME="$prefix" WINEPREFIX="$prefix" WINEDEBUG=-all "$@"
  else
    env WINEPREFIX="$prefix" WINEDEBUG=-all "$@"
  fi
}
case $action in
  start)
    mkdir -p "$prefix"
    if [ -n "$user" ] && [ "$(id -u)" = 0 ]; then chown "$user" "$prefix"; fi
    # The server and the services that wineboot starts outlive this script: they must not
    # hold its output open, or whoever reads that output waits for them forever.
    as wineserver -p </dev/null >/dev/null 2>&1 || true  # fails when one is already up
    as wineboot -i </dev/null >/dev/null 2>&1
    ;;
  stop)
    as wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
esac
