#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Configures the reproducibility check's tree again with every branding variable set, texts
# that need escaping and non-ASCII ones included, builds what ships and checks it: the
# executables with check_executables.sh, the release archive with check_package.py (its
# documents and example configuration naming the branded executables and product).
#   check_branded.sh COPY_DIR OBJDUMP CPACK
# COPY_DIR is the tree that check_reproducible.sh leaves (sources in src/, the tree in out/):
# a change of names rebuilds only the resources and the documents and links again.
set -euo pipefail
copy=$1 objdump=$2 cpack=$3
here=$(dirname "$0") source=$copy/src tree=$copy/out
name=acme-start
version=2.4.1
product='Acme Stüdio "Pro"'
company='Acme & Söhne <GmbH>'
copyright='© 2026 Acme\Labs'
description='Startet Acme <Werkzeuge> & "Dienste"'

# Drawn again only when it changed, so that an unchanged tree builds nothing.
python3 "$here/../../tools/make-icon.py" "$here/branded-icon.txt" "$copy/acme.ico.new"
cmp -s "$copy/acme.ico.new" "$copy/acme.ico" || mv "$copy/acme.ico.new" "$copy/acme.ico"
log=$copy/branded.log
if ! cmake -S "$source" -B "$tree" -DTOVRA_EXECUTABLE_NAME="$name" -DTOVRA_VERSION="$version" \
       -DTOVRA_PRODUCT_NAME="$product" -DTOVRA_COMPANY_NAME="$company" \
       -DTOVRA_LEGAL_COPYRIGHT="$copyright" -DTOVRA_FILE_DESCRIPTION="$description" \
       -DTOVRA_ICON="$copy/acme.ico" >"$log" 2>&1 ||
   ! cmake --build "$tree" >>"$log" 2>&1; then
  cat "$log"
  exit 1
fi
status=0
"$here/check_executables.sh" "$objdump" "$copy/acme.ico" "$version" "$product" "$company" \
  "$copyright" "$description" "$tree/bin/$name.exe" "$tree/bin/$name-console.exe" \
  "$tree/bin/tovra-conf-check.exe" "$name" || status=1
# The copy has no git history: the archive's time is the one the copy was built with.
SOURCE_DATE_EPOCH=$(cat "$copy/epoch") python3 "$here/check_package.py" "$cpack" "$tree" \
  "$source" "$name" "$version" "$product" || status=1
exit $status
