#!/usr/bin/env bash
# Checks the shipped executables as a Windows loader sees them: subsystem, imports, security
# flags, and the embedded manifest and version resource.
#   check_executables.sh OBJDUMP GUI_EXE CONSOLE_EXE
set -uo pipefail
objdump=$1 gui=$2 console=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

check() {
  local exe=$1 subsystem=$2 headers
  headers=$("$objdump" -p "$exe") || { fail "$exe: objdump failed"; return; }
  grep -Eq "^Subsystem[[:space:]]+0000000$subsystem" <<<"$headers" ||
    fail "$exe: subsystem is not $subsystem"

  # Only the system's own DLLs: a static build names no libstdc++, libgcc or winpthread DLL.
  local dll
  while read -r dll; do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll) ;;
      *) fail "$exe imports $dll" ;;
    esac
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")

  # DYNAMIC_BASE 0x40, HIGH_ENTROPY_VA 0x20, NX_COMPAT 0x100.
  local flags
  flags=$(sed -n 's/^DllCharacteristics[[:space:]]*\([0-9a-fA-F]*\).*/\1/p' <<<"$headers")
  for bit in 0x20 0x40 0x100; do
    (( (16#$flags & bit) == bit )) || fail "$exe: DllCharacteristics $flags lacks $bit"
  done

  # Resource types 16 (version) and 24 (manifest).
  grep -q 'Entry: ID: 0x000010' <<<"$headers" || fail "$exe: no version resource"
  grep -q 'Entry: ID: 0x000018' <<<"$headers" || fail "$exe: no manifest"
  for needle in 'level="asInvoker"' 'uiAccess="false"' '8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a' \
                '<longPathAware' ; do
    grep -aq -- "$needle" "$exe" || fail "$exe: manifest lacks $needle"
  done
  # The version strings are UTF-16 in the resource.
  local strings
  strings=$(strings -el "$exe")
  for key in FileVersion ProductVersion ProductName FileDescription CompanyName LegalCopyright \
             InternalName OriginalFilename; do
    grep -qx "$key" <<<"$strings" || fail "$exe: no $key"
  done
  grep -q '\.symtab\|^SYMBOL TABLE' <(${objdump} -h "$exe") && fail "$exe: not stripped"
  echo "$exe: $(stat -c %s "$exe") bytes"
}

check "$gui" 2
check "$console" 3
exit $((failures > 0))
