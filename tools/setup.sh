#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Prepares this machine and the build trees: Debian packages, the libyaml source, the builds.
# Each step that has work to do says so on a line of its own, and a build shows its own
# progress; a second run with nothing to do prints nothing.
#   tools/setup.sh [native|windows|fuzz]...   (default: native windows)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ clang clang-tidy clang-format libclang-rt-14-dev googletest
          dpkg-dev python3 g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
          binutils-mingw-w64-x86-64 wine wine64 openjdk-17-jdk-headless osslsigncode openssl
          wixl msitools xvfb)
libyaml_version=0.2.5
test_user=tovra-test

step() { echo "setup: $*"; }
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
# Runs a command quietly; shows everything it said when it fails.
quiet() {
  local log
  if ! log=$("$@" 2>&1); then
    printf '%s\n' "$log" >&2
    return 1
  fi
}
apt_updated=
apt_update() {
  [ -z "$apt_updated" ] || return 0
  step "updating the package lists"
  quiet as_root apt-get update -qq
  apt_updated=1
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt_update
  step "installing ${missing[*]} (a few minutes on a new machine)"
  quiet as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" </dev/null
fi

# Wine ignores the read-only attribute for root, so those tests run as an ordinary user.
if [ "$(id -u)" = 0 ] && ! id "$test_user" >/dev/null 2>&1; then
  step "adding the user $test_user for the tests that need an ordinary user"
  useradd --system --no-create-home --shell /usr/sbin/nologin "$test_user"
fi

# libyaml from Debian's source package: the same parser for both builds. A machine without a
# deb-src entry gets one derived from its own deb entries (tools/debian-sources.py).
if [ ! -f third_party/libyaml/src/parser.c ]; then
  step "fetching the libyaml $libyaml_version source from Debian's source package"
  if ! apt-get source --print-uris libyaml >/dev/null 2>&1; then
    list=/etc/apt/sources.list.d/tovra-deb-src.sources
    entries=$(python3 tools/debian-sources.py)
    if [ -n "$entries" ]; then
      step "adding $list, derived from this machine's deb entries"
      printf '%s\n' "$entries" | as_root tee "$list" >/dev/null
    fi
    apt_updated=
    apt_update
  fi
  work=$(mktemp -d)
  # apt fetches as its own sandbox user when that user may write here.
  if [ "$(id -u)" = 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$work"; fi
  (cd "$work" && quiet apt-get source -qq libyaml)
  src=$(find "$work" -maxdepth 1 -type d -name "libyaml-${libyaml_version}" | head -n 1)
  if [ -z "$src" ]; then
    echo "setup: Debian's libyaml source is not version ${libyaml_version}" >&2
    exit 1
  fi
  mkdir -p third_party
  rm -rf third_party/libyaml
  mv "$src" third_party/libyaml
  rm -rf "$work"
fi

# Our patches to that source (third_party/patches), in name order. The tree keeps a copy of
# the ones applied to it, so that a new or changed patch also reaches a tree fetched before
# it: the copies are taken back first, newest first, then the current patches applied.
applied=third_party/libyaml/.tovra-patches
patch_yaml() { patch -d third_party/libyaml -p1 --fuzz=0 --no-backup-if-mismatch "$@"; }
if ! diff -r third_party/patches "$applied" >/dev/null 2>&1; then
  step "applying third_party/patches to the libyaml source"
  if [ -d "$applied" ]; then
    for p in $(ls -r "$applied"/*.patch); do quiet patch_yaml -R <"$p"; done
  fi
  rm -rf "$applied"
  for p in third_party/patches/*.patch; do
    # A run stopped half-way may have applied it already.
    patch_yaml -R --dry-run <"$p" >/dev/null 2>&1 || quiet patch_yaml --forward <"$p"
  done
  cp -r third_party/patches "$applied"
fi

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native windows)
for preset in "${presets[@]}"; do
  if [ ! -f "build/$preset/build.ninja" ]; then
    step "configuring build/$preset"
    quiet cmake --preset "$preset"
  fi
  # A dry run tells whether there is anything to build; only then is there progress to show.
  # (Read all of it: a reader that stops early would fail the pipe under pipefail.)
  pending=$(ninja -C "build/$preset" -n 2>/dev/null | grep -v '^ninja: ' || true)
  if [ -n "$pending" ]; then
    step "building build/$preset"
    cmake --build --preset "$preset"
  fi
done
