#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Shows that the executables take an Authenticode signature cleanly: a copy of each is signed
# with osslsigncode under a throwaway self-signed code-signing certificate, and
# `osslsigncode verify` accepts it with that certificate as the trusted root (a self-signed
# certificate is trusted by nobody else). A copy with one byte changed after signing, and
# the unsigned file, must both be refused, or the verification would prove nothing.
#   check_signing.sh EXE...
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=tovra-launcher test signing" \
       -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
       -keyout "$work/key.pem" -out "$work/cert.pem" >"$work/openssl.log" 2>&1; then
  cat "$work/openssl.log"
  exit 1
fi

for exe in "$@"; do
  name=$(basename "$exe")
  signed=$work/signed-$name
  if ! osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -h sha256 \
         -n "tovra-launcher" -in "$exe" -out "$signed" >"$work/sign.log" 2>&1; then
    fail "$name: signing failed: $(cat "$work/sign.log")"
    continue
  fi
  if osslsigncode verify -CAfile "$work/cert.pem" -in "$signed" >"$work/verify.log" 2>&1 &&
     grep -q '^Signature verification: ok$' "$work/verify.log"; then
    echo "$name: signed and verified ($(stat -c %s "$signed") bytes signed)"
  else
    fail "$name: the signature was not accepted:"
    cat "$work/verify.log"
  fi

  # One byte of the code changed after signing: the digest no longer matches.
  cp "$signed" "$work/tampered.exe"
  offset=$(( $(stat -c %s "$exe") / 2 ))
  byte=$(od -An -tu1 -j "$offset" -N1 "$work/tampered.exe" | tr -d ' ')
  printf "$(printf '\\%03o' $(( (byte + 1) % 256 )))" |
    dd of="$work/tampered.exe" bs=1 seek="$offset" conv=notrunc status=none
  osslsigncode verify -CAfile "$work/cert.pem" -in "$work/tampered.exe" >/dev/null 2>&1 &&
    fail "$name: a signed copy changed after signing still verifies"
  osslsigncode verify -CAfile "$work/cert.pem" -in "$exe" >/dev/null 2>&1 &&
    fail "$name: the unsigned file verifies"
done
exit $((failures > 0))
