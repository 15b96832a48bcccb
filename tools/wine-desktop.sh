#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# A Wine prefix whose windows appear on a desktop: Wine's virtual desktop (which draws every
# window whole, its frame and title included) on an Xvfb display of the prefix's own.
#   wine-desktop.sh start PREFIX     the display, and the prefix's wineserver kept warm
#   wine-desktop.sh stop PREFIX
#   wine-desktop.sh exec PREFIX PROGRAM [ARG...]   runs a Windows program there, quietly
set -e
action=$1 prefix=$2
shift 2
display_file=$prefix/xvfb.display
pid_file=$prefix/xvfb.pid
export WINEPREFIX="$prefix" WINEDEBUG=-all

stop_display() {
  if [ -f "$pid_file" ]; then
    kill "$(cat "$pid_file")" 2>/dev/null || true
    rm -f "$pid_file"
  fi
  rm -f "$display_file"
}

case $action in
  start)
    mkdir -p "$prefix"
    wineserver -k </dev/null >/dev/null 2>&1 || true
    stop_display  # one that a run cut short left
    # Xvfb picks a free display itself and writes its number to descriptor 3. Neither it nor
    # the wineserver may hold this script's output open: whoever reads that output would
    # wait for them forever.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" \
      </dev/null >/dev/null 2>&1 &
    echo $! >"$pid_file"
    tries=0
    until [ -s "$display_file" ]; do
      tries=$((tries + 1))
      if [ $tries -gt 100 ]; then
        echo "wine-desktop: Xvfb did not start" >&2
        stop_display
        exit 1
      fi
      sleep 0.1
    done
    export DISPLAY=":$(cat "$display_file")"
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wineboot -i </dev/null >/dev/null 2>&1
    # The virtual desktop, set before the first window asks for a desktop.
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
      </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x480 /f \
      </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    stop_display
    ;;
  exec)
    if [ ! -s "$display_file" ]; then
      echo "wine-desktop: $prefix has no display; run: $0 start $prefix" >&2
      exit 1
    fi
    DISPLAY=":$(cat "$display_file")" exec wine "$@"
    ;;
  *)
    echo "usage: wine-desktop.sh start|stop PREFIX | exec PREFIX PROGRAM [ARG...]" >&2
    exit 2
    ;;
esac
