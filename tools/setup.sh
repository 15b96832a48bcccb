#!/usr/bin/env bash
# Prepares this machine and the build trees: Debian packages, the libyaml source, both builds.
# Idempotent: a second run installs and fetches nothing and only rebuilds what changed.
#   tools/setup.sh [native|windows|fuzz]...   (default: native windows)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ clang libclang-rt-14-dev googletest dpkg-dev
          g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
          wine wine64 openjdk-17-jdk-headless)
libyaml_version=0.2.5
test_user=tovra-test

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
apt_updated=
apt_update() { [ -n "$apt_updated" ] || { as_root apt-get update -qq; apt_updated=1; }; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt_update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" </dev/null >/dev/null
fi

# Wine ignores the read-only attribute for root, so those tests run as an ordinary user.
if [ "$(id -u)" = 0 ] && ! id "$test_user" >/dev/null 2>&1; then
  useradd --system --no-create-home --shell /usr/sbin/nologin "$test_user"
fi

# libyaml from Debian's source package: the same parser for both builds.
if [ ! -f third_party/libyaml/src/parser.c ]; then
  if ! apt-get source --print-uris libyaml >/dev/null 2>&1; then
    . /etc/os-release
    list=/etc/apt/sources.list.d/tovra-deb-src.sources
    echo "setup: adding $list for Debian's source packages"
    as_root tee "$list" >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${VERSION_CODENAME}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt_updated=
    apt_update
  fi
  work=$(mktemp -d)
  # apt fetches as its own sandbox user when that user may write here.
  if [ "$(id -u)" = 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$work"; fi
  (cd "$work" && apt-get source -qq libyaml >/dev/null)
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

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native windows)
for preset in "${presets[@]}"; do
  [ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
  # Quiet when there is nothing to do; everything the build says when it fails.
  if ! log=$(cmake --build --preset "$preset" -- --quiet 2>&1); then
    printf '%s\n' "$log" >&2
    exit 1
  fi
  grep -v '^ninja: no work to do\.$' <<<"$log" || true
done
