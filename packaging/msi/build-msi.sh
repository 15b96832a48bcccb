#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds a per-user MSI from installation.wxs and a staging folder laid out like the
# installation folder (the launchers, the configuration, jre/ and the application's files).
#   build-msi.sh STAGING OUTPUT.msi NAME=VALUE...
# Required: ProductName, Manufacturer, Version, UpgradeCode, ExecutableName, ConfigFile,
# CustomActions (the custom-action DLL). Optional: StageTool (the staging tool's base name,
# when the staging folder holds it), DesktopShortcut=yes, ProductIcon (the .ico that
# Add/Remove Programs shows).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: build-msi.sh STAGING OUTPUT.msi NAME=VALUE..." >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
staging=$(cd "$1" && pwd) output=$(realpath -m "$2")
shift 2
declare -A var=()
for pair in "$@"; do
  [[ $pair == *=* ]] || { echo "build-msi.sh: $pair is not NAME=VALUE" >&2; exit 2; }
  var[${pair%%=*}]=${pair#*=}
done
for name in CustomActions ProductIcon; do
  [ -z "${var[$name]:-}" ] || var[$name]=$(realpath -m "${var[$name]}")
done
for name in ProductName Manufacturer Version UpgradeCode ExecutableName ConfigFile CustomActions; do
  [ -n "${var[$name]:-}" ] || { echo "build-msi.sh: $name is not given" >&2; exit 2; }
done
named=("${var[ExecutableName]}.exe" "${var[ExecutableName]}-console.exe" "${var[ConfigFile]}")
[ -z "${var[StageTool]:-}" ] || named+=("${var[StageTool]}.exe")
for file in "${named[@]}"; do
  [ -f "$staging/$file" ] || { echo "build-msi.sh: $staging/$file does not exist" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Everything else in the staging folder, each file its own component. The files the
# template names itself are left out here, or they would be installed twice.
(cd "$staging" && find . -type f -printf '%P\n') | LC_ALL=C sort |
  grep -vxF -f <(printf '%s\n' "${named[@]}") | sed "s|^|$staging/|" |
  wixl-heat -p "$staging/" --directory-ref INSTALLDIR --component-group StagedFiles \
    --var var.StagingDir --win64 >"$work/staged.wxs"

# wixl takes source paths relative to the current directory only.
ln -s "$staging" "$work/staging"
cp "${var[CustomActions]}" "$work/actions.dll"
var[CustomActions]=actions.dll
if [ -n "${var[ProductIcon]:-}" ]; then
  cp "${var[ProductIcon]}" "$work/product.ico"
  var[ProductIcon]=product.ico
fi
defines=(-D StagingDir=staging -D Win64=yes)
for name in "${!var[@]}"; do defines+=(-D "$name=${var[$name]}"); done
(cd "$work" && wixl -a x64 "${defines[@]}" -o "$output" "$here/installation.wxs" staged.wxs)
