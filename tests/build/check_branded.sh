#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Configures and builds a branded tree (the shipped executables only) with every branding
# variable set, texts that need escaping and non-ASCII ones included, and checks the result
# with check_executables.sh. The tree stays, so a second run only rebuilds what changed.
#   check_branded.sh SOURCE_DIR TREE TOOLCHAIN_FILE OBJDUMP
set -euo pipefail
source=$1 tree=$2 toolchain=$3 objdump=$4
name=acme-start
version=2.4.1
product='Acme Stüdio "Pro"'
company='Acme & Söhne <GmbH>'
copyright='© 2026 Acme\Labs'
description='Startet Acme <Werkzeuge> & "Dienste"'

mkdir -p "$tree"
python3 "$source/tools/make-icon.py" "$source/tests/build/branded-icon.txt" "$tree/acme.ico"
log=$tree/build.log
if ! cmake -S "$source" -B "$tree" -G Ninja --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release \
       -DTOVRA_TESTS=OFF -DTOVRA_EXECUTABLE_NAME="$name" -DTOVRA_VERSION="$version" \
       -DTOVRA_PRODUCT_NAME="$product" -DTOVRA_COMPANY_NAME="$company" \
       -DTOVRA_LEGAL_COPYRIGHT="$copyright" -DTOVRA_FILE_DESCRIPTION="$description" \
       -DTOVRA_ICON="$tree/acme.ico" >"$log" 2>&1 ||
   ! cmake --build "$tree" --target tovra-launcher tovra-launcher-console tovra-conf-check \
       >>"$log" 2>&1; then
  cat "$log"
  exit 1
fi
exec "$source/tests/build/check_executables.sh" "$objdump" "$tree/acme.ico" "$version" \
  "$product" "$company" "$copyright" "$description" "$tree/bin/$name.exe" \
  "$tree/bin/$name-console.exe" "$tree/bin/tovra-conf-check.exe" "$name"
