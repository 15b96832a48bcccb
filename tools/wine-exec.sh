#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Runs a Windows program under Wine in a prefix of the build tree, quietly.
#   wine-exec.sh [--as USER] PREFIX PROGRAM [ARG...]
# --as runs it as USER when we are root: Wine run as root ignores the read-only attribute
# when a file is opened for writing, so tests of that behaviour need an ordinary user.
user=
if [ "$1" = "--as" ]; then user=$2; shift 2; fi
prefix=$1; shift
if [ -n "$user" ] && [ "$(id -u)" = 0 ]; then
  exec runuser -u "$user" -- env HOME="$prefix" WINEPREFIX="$prefix" WINEDEBUG=-all wine "$@"
fi
WINEPREFIX=$prefix WINEDEBUG=-all exec wine "$@"
