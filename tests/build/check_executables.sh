#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks the shipped executables as a Windows loader and Explorer see them: subsystem, the
# Windows version in the header, imports, security flags, and the embedded manifest,
# version resource and icon against the branding they were built with.
#   check_executables.sh OBJDUMP ICO VERSION PRODUCT COMPANY COPYRIGHT DESCRIPTION GUI CONSOLE
#                        [CHECKER LAUNCHER_NAME [TOOL...]]
# The base name of each file is the name the resources must carry. CHECKER, the configuration
# checker, is held to the same manifest and version resource, with no icon and a description
# that names the launcher. A TOOL is a console program shipped beside the launcher, started
# now and then, not on every start: it is checked alike but for the launcher's size bound.
set -uo pipefail
objdump=$1 ico=$2 version=$3 product=$4 company=$5 copyright=$6 description=$7 gui=$8 console=$9
checker=${10:-} launcher_name=${11:-}
shift $(( $# < 11 ? $# : 11 ))
here=$(dirname "$0")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 2.4.1 is 2.4.1.0 in the binary fields and the manifest.
quad=$version
while [ "$(tr -cd . <<<"$quad" | wc -c)" -lt 3 ]; do quad=$quad.0; done

# The manifest and the version resource, exactly, and the icon unless told there is none.
#   check_resources EXE DESCRIPTION ICON|no-icon
check_resources() {
  local exe=$1 description=$2 icon=$3 name resources
  name=$(basename "$exe" .exe)
  for needle in 'level="asInvoker"' 'uiAccess="false"' '8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a' \
                '<longPathAware' ; do
    grep -aq -- "$needle" "$exe" || fail "$exe: manifest lacks $needle"
  done

  # The version resource, the manifest's identity, the product's name in the string table
  # (the windowed launcher's message box takes it as its title) and the icon, exactly.
  resources=$(python3 "$here/pe_resources.py" "$exe") || { fail "$exe: resources unreadable"; return; }
  local expected line
  expected=$(printf '%s\n' \
    "version.file=$quad" "version.product=$quad" \
    "version.CompanyName=$company" "version.FileDescription=$description" \
    "version.FileVersion=$version" "version.InternalName=$name" \
    "version.LegalCopyright=$copyright" "version.OriginalFilename=$name.exe" \
    "version.ProductName=$product" "version.ProductVersion=$version" "string.1=$product" \
    "manifest.name=$name" "manifest.version=$quad" "manifest.description=$description"
    [ "$icon" = no-icon ] || python3 "$here/pe_resources.py" --ico "$icon")
  while IFS= read -r line; do
    grep -qxF -- "$line" <<<"$resources" ||
      fail "$exe: no '$line' among: $(grep -F "${line%%=*}=" <<<"$resources" || echo nothing)"
  done <<<"$expected"
}

check() {
  local exe=$1 subsystem=$2 bounded=${3:-bounded} headers
  [ -f "$exe" ] || { fail "$exe does not exist"; return; }
  headers=$("$objdump" -p "$exe") || { fail "$exe: objdump failed"; return; }
  grep -Eq "^Subsystem[[:space:]]+0000000$subsystem" <<<"$headers" ||
    fail "$exe: subsystem is not $subsystem"

  # Windows Vista (6.0): the loader refuses the program on anything older.
  local field
  for field in 'MajorOSystemVersion 6' 'MinorOSystemVersion 0' 'MajorSubsystemVersion 6' \
               'MinorSubsystemVersion 0'; do
    grep -Eq "^${field% *}[[:space:]]+${field#* }$" <<<"$headers" ||
      fail "$exe: $(grep -E "^${field% *}" <<<"$headers" | tr -s '\t ' ' '), expected $field"
  done
  # No link time: two builds of the same sources give the same bytes.
  grep -Eq '^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970$' <<<"$headers" ||
    fail "$exe: the header carries a link time: $(grep '^Time/Date' <<<"$headers")"

  # Only the system's own DLLs: a static build names no libstdc++, libgcc or winpthread DLL.
  # And only kernel32 functions that Windows Vista has, or the header's 6.0 would be untrue.
  local dll function
  while read -r dll; do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll) ;;
      *) fail "$exe imports $dll" ;;
    esac
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
  while read -r function; do
    grep -qxF "$function" <(grep -v '^#' "$here/vista_kernel32.txt") ||
      fail "$exe imports $function, which is not in tests/build/vista_kernel32.txt: add it" \
           "there once you have checked that Windows Vista's kernel32.dll has it"
  done < <(awk '/DLL Name:/ { dll = tolower($3); next } /^$/ { dll = "" }
                dll == "kernel32.dll" && NF == 3 && $2 ~ /^[0-9]+$/ { print $3 }' <<<"$headers")

  # No TLS directory in the launcher: its entry point runs no C runtime start-up, which would
  # be the one to run its callbacks and set up the data. A tool starts the ordinary way.
  local tls
  tls=$(grep -E '^Entry 9 ' <<<"$headers" | tr -s '\t ' ' ')
  [ "$bounded" != bounded ] || grep -Eq '^Entry 9 0+ 0+ ' <<<"$tls" ||
    fail "$exe has a TLS directory: ${tls:-no entry 9}"

  # DYNAMIC_BASE 0x40, HIGH_ENTROPY_VA 0x20, NX_COMPAT 0x100.
  local flags
  flags=$(sed -n 's/^DllCharacteristics[[:space:]]*\([0-9a-fA-F]*\).*/\1/p' <<<"$headers")
  for bit in 0x20 0x40 0x100; do
    (( (16#$flags & bit) == bit )) || fail "$exe: DllCharacteristics $flags lacks $bit"
  done

  check_resources "$exe" "$description" "$ico"

  grep -q '\.symtab\|^SYMBOL TABLE' <("$objdump" -h "$exe") && fail "$exe: not stripped"
  # Every byte is read from disk on each start: all but the resources, which carry a team's
  # own icon, stays within 180 KiB.
  # objdump gives the section's own size; in the file it takes whole units of FileAlignment.
  local size rsrc align
  size=$(stat -c %s "$exe")
  rsrc=$("$objdump" -h "$exe" | awk '$2 == ".rsrc" { print $3 }')
  align=$(sed -n 's/^FileAlignment[[:space:]]*\([0-9a-fA-F]*\).*/\1/p' <<<"$headers")
  rsrc=$(( (16#${rsrc:-0} + 16#$align - 1) / 16#$align * 16#$align ))
  [ "$bounded" != bounded ] || (( size - rsrc <= 180 * 1024 )) ||
    fail "$exe: $((size - rsrc)) bytes without its resources, more than 180 KiB"
  echo "$exe: $size bytes, $((size - rsrc)) without its resources"
}

check "$gui" 2
check "$console" 3
if [ -n "$checker" ]; then
  if [ -f "$checker" ]; then
    check_resources "$checker" "Checks $launcher_name configuration files" no-icon
  else
    fail "$checker does not exist"
  fi
fi
for tool in "$@"; do check "$tool" 3 unbounded; done
exit $((failures > 0))
