#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fills a staging folder with the demo application and builds its per-user MSI from it.
#   demo-msi.sh OUTPUT.msi VERSION WORK_DIR NAME=VALUE...
# NAME=VALUE: the branding (ProductName, Manufacturer, UpgradeCode, ExecutableName, and
# ProductIcon, the .ico of Add/Remove Programs), the built files (Launcher, Console,
# CustomActions, JavaBridge, StageExe), and Extra, a folder whose files are added to the
# installation.
# The demo runs only under Wine on the machine that built it: its configuration names the
# Wine bridge to this machine's Java in WORK_DIR/java, where an application's own would name
# its bundled jre\bin\javaw.exe.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: demo-msi.sh OUTPUT.msi VERSION WORK_DIR NAME=VALUE..." >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
output=$(realpath -m "$1") version=$2 work=$(realpath -m "$3")
shift 3
declare -A arg=()
for pair in "$@"; do arg[${pair%%=*}]=${pair#*=}; done
name=${arg[ExecutableName]}

staging=$work/staging-$version
rm -rf "$staging" "$work/classes-$version"
mkdir -p "$staging" "$work/java" "$(dirname "$output")"
cp "${arg[Launcher]}" "$staging/$name.exe"
cp "${arg[Console]}" "$staging/$name-console.exe"
# The demo stages its next version on every run, so it cannot do without the tool.
[ -n "${arg[StageExe]:-}" ] || { echo "demo-msi.sh: StageExe is not given" >&2; exit 2; }
cp "${arg[StageExe]}" "$staging/"
stage_tool=$(basename "${arg[StageExe]}" .exe)
cp "${arg[JavaBridge]}" "$work/java/java.exe"
javac -d "$work/classes-$version" "$root/examples/demo-app/Demo.java" \
  "$root/examples/staging/Staging.java"
jar --create --file "$staging/demo.jar" --main-class Demo -C "$work/classes-$version" .
rm -rf "$work/classes-$version"
echo "$version" >"$staging/version.txt"
[ -z "${arg[Extra]:-}" ] || cp -R "${arg[Extra]}/." "$staging/"

# The installer writes the installation folder where [INSTALLDIR] stands, so that every
# path of the installed configuration is absolute, wherever the launcher is started. The
# JVM under Wine is a Linux program whose parent is not the launcher, so the demo cannot
# find the tool beside it by itself: demo.stageTool names the installed one.
bridge=$work/java/java.exe
cat >"$staging/demo.yaml" <<YAML
# The demo installed by its MSI, which writes its folder where [INSTALLDIR] stands.
baseDir: '[INSTALLDIR]'
update:
  rollUpdate: yes
  cleanAfterUpdate: yes
tovraApplication:
  javaExecutable: Z:${bridge//\//\\}
  jvmOpts: [-Xshare:auto, -Dfile.encoding=UTF-8, '-Ddemo.stageTool=[INSTALLDIR]$stage_tool.exe']
  platformBootstrap: '[INSTALLDIR]demo.jar'
  platformUpdateUrl: https://updates.example.com/platform
  applicationUpdateUrl: https://updates.example.com/demo
  applicationArguments: [--greeting, hello from the installed demo]
YAML

icon=()
[ -z "${arg[ProductIcon]:-}" ] || icon=("ProductIcon=${arg[ProductIcon]}")
"$here/build-msi.sh" "$staging" "$output" "ProductName=${arg[ProductName]}" \
  "Manufacturer=${arg[Manufacturer]}" "UpgradeCode=${arg[UpgradeCode]}" "ExecutableName=$name" \
  "Version=$version" ConfigFile=demo.yaml "CustomActions=${arg[CustomActions]}" \
  "StageTool=$stage_tool" "${icon[@]}"
