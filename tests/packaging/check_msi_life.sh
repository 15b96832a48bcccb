#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The life of one per-user installation under Wine, in a prefix of its own: a first install
# into a folder that exists already is refused; install the demo's MSI; start it as its
# Start-menu shortcut does, and see the running demo stage its next version through the
# installed tovra-stage; start again and see the new version; install the next version over
# it (a major upgrade); uninstall, and see the installation folder and the shortcut gone and
# every file outside the installation as it was; and an uninstall after the user deleted the
# folder by hand.
#   check_msi_life.sh WORK_DIR TEST_RUNNER DEMO_ARGUMENT...
# DEMO_ARGUMENTs are the NAME=VALUE words that build the demo's MSI (packaging/msi).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$1 runner=$2
shift 2
demo_arguments=("$@")
product='' stage_tool=''
for pair in "$@"; do
  case $pair in
    ProductName=*) product=${pair#ProductName=} ;;
    StageExe=*) stage_tool=$(basename "${pair#StageExe=}") ;;
  esac
done
prefix=$work/wine
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
wine_run() { WINEPREFIX=$prefix WINEDEBUG=-all wine "$@" </dev/null; }
windows() { local path=$1; printf 'Z:%s' "${path//\//\\}"; }
# C:\... in the prefix as a Unix path.
unix() { local path=${1#?:\\}; printf '%s/drive_c/%s' "$prefix" "${path//\\//}"; }

rm -rf "$work" && mkdir -p "$work/home"
# A new prefix links Desktop, Documents and the like to $HOME: keep them inside the work dir.
export HOME=$work/home
"$root/tools/wine-server.sh" start "$prefix"
trap '"$root/tools/wine-server.sh" stop "$prefix"' EXIT
users=$(echo "$prefix"/drive_c/users/*/AppData/Local)
users=${users%/AppData/Local}
programs=$users/AppData/Local/Programs
menu=$users/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs

# Two versions: 1.0 has a file that 1.1 no longer ships.
mkdir -p "$work/extra-1.0/notes" && echo "only in 1.0" >"$work/extra-1.0/notes/old.txt"
for version in 1.0 1.1; do
  extra=()
  [ ! -d "$work/extra-$version" ] || extra=("Extra=$work/extra-$version")
  "$root/packaging/msi/demo-msi.sh" "$work/demo-$version.msi" "$version" "$work/build" \
    "${demo_arguments[@]}" "${extra[@]}" >"$work/build-$version.log" 2>&1 ||
    { cat "$work/build-$version.log"; fail "building the $version MSI"; exit 1; }
done

# Files that belong to others: beside the installation, in a folder whose name starts like
# it, and a folder that is passed as INSTALLDIR at uninstall.
mkdir -p "$programs/Neighbour" "$programs/$product-data" "$users/AppData/Roaming/$product"
echo neighbour >"$programs/Neighbour/keep.txt"
echo data >"$programs/$product-data/keep.txt"
echo settings >"$users/AppData/Roaming/$product/settings.txt"
snapshot() {
  (cd "$prefix/drive_c" && find users -type f -print0 | xargs -0 sha256sum | LC_ALL=C sort)
}
snapshot >"$work/before.txt"

# A first installation into a folder that exists already is refused, and the folder kept.
install=$programs/$product
mkdir -p "$install" && echo mine >"$install/mine.txt"
if wine_run msiexec /i "$(windows "$work/demo-1.0.msi")" /qn; then
  fail "the installer took a folder that existed already"
fi
[ "$(cat "$install/mine.txt" 2>/dev/null)" = mine ] || fail "the existing folder lost its file"
rm -rf "$install"

# start VERSION INSTALLED STAGED: runs what the shortcut of the MSI of VERSION starts, read
# back from the .lnk, in its "Start in"; the shortcut's fields are also the MSI's Shortcut
# table, with INSTALLDIR resolved. The demo must report INSTALLED and then have staged
# STAGED through the installed tool, leaving nothing of the staging's own behind.
start() {
  local expected=$1 link="$menu/$product/$product.lnk" output
  local -a shortcut
  mapfile -t shortcut < <(python3 "$here/shortcut.py" "$link")
  [ ${#shortcut[@]} = 3 ] || { fail "no shortcut at $link"; return; }
  local target arguments wkdir
  # Tab-separated, with empty fields: the 5th, 6th and 12th of the one row after 3 headers.
  { read -r target; read -r arguments; read -r wkdir; } < <(msiinfo export \
    "$work/demo-$expected.msi" Shortcut | awk -F'\t' 'NR == 4 { print $5; print $6; print $12 }')
  local dir=${shortcut[2]%\\}\\
  [ "${target//\[INSTALLDIR\]/$dir}" = "${shortcut[0]}" ] || fail "shortcut target ${shortcut[0]}, table $target"
  [ "${arguments//\[INSTALLDIR\]/$dir}" = "${shortcut[1]}" ] || fail "shortcut arguments ${shortcut[1]}, table $arguments"
  [ "$wkdir" = INSTALLDIR ] || fail "shortcut working directory $wkdir"
  output=$(wine_run "$runner" --cwd "${shortcut[2]}" "${shortcut[0]}" "\"${shortcut[0]}\" ${shortcut[1]}")
  if ! grep -qx "installed version: $2" <<<"$output" ||
    ! grep -qx "staged version $3 for the next start" <<<"$output" ||
    ! grep -qx "exit status 0" <<<"$output"; then
    fail "started as the shortcut does, expected version $2, then $3 staged:"$'\n'"$output"
  else
    echo "started as the shortcut does: installed version $2, staged $3"
  fi
  [ "$(cat "$install/update/version.txt" 2>/dev/null)" = "$3" ] ||
    fail "version $3 is not in $install/update"
  local left
  # The lock's file (update.tovra-lock) stays, empty, as every start and staging leaves it.
  left=$(cd "$install" && find . -maxdepth 1 \( -name 'tovra-staging-*' -o -name 'update.*' \) \
    ! -name update.tovra-lock)
  [ -z "$left" ] || fail "the staging left in the installation folder: $left"
}

# Stages SOURCE with the installed tool as the demo runs it: from the installation folder,
# on the base directory the launcher passes (.).
stage_update() {
  (cd "$install" && wine_run ".\\$stage_tool" stage . "$(windows "$1")") ||
    fail "staging $1 with the installed $stage_tool"
}

if ! wine_run msiexec /i "$(windows "$work/demo-1.0.msi")" /qn; then
  fail "installing 1.0"
fi
base=$(unix "$(python3 "$here/shortcut.py" "$menu/$product/$product.lnk" | sed -n 3p)")
[ "$base" = "$install/" ] || fail "the shortcut starts in $base, not in $install/"
start 1.0 1.0 1.1

# A second staging before the next start adds a folder of its own to what the demo staged.
mkdir -p "$work/update-patch/lib/patch"
echo patch >"$work/update-patch/lib/patch/patch.jar"
stage_update "$work/update-patch"
start 1.0 1.1 1.2
[ -f "$install/lib/patch/patch.jar" ] || fail "the update's file was not rolled in"

# The next version replaces this one in place: nothing of 1.0 or its update stays.
if ! wine_run msiexec /i "$(windows "$work/demo-1.1.msi")" /qn; then
  fail "installing 1.1 over 1.0"
fi
for stale in lib notes update; do
  [ ! -e "$install/$stale" ] || fail "$stale is left from 1.0 after the upgrade"
done
start 1.1 1.1 1.2

# A staged update that was never rolled goes at uninstall as well. INSTALLDIR on the command
# line names a folder the installer did not create: the removal must not follow it.
mkdir -p "$work/update-1.1.1/lib"
echo 1.1.1 >"$work/update-1.1.1/lib/next.jar"
stage_update "$work/update-1.1.1"
if ! wine_run msiexec /x "$(windows "$work/demo-1.1.msi")" \
  "INSTALLDIR=C:\\${programs#"$prefix"/drive_c/}/Neighbour\\" /qn; then
  fail "uninstalling 1.1"
fi
[ ! -e "$install" ] || fail "the installation folder is left: $(cd "$install" && find . | tr '\n' ' ')"
[ ! -e "$menu/$product" ] || fail "the Start-menu folder is left"
snapshot >"$work/after.txt"
missing=$(LC_ALL=C comm -23 "$work/before.txt" "$work/after.txt")
[ -z "$missing" ] || fail "files outside the installation changed or went:"$'\n'"$missing"

# A link inside the installation is removed as an entry, never entered: what it points to
# stays. (Wine cannot remove a Unix link with RemoveDirectory, so there the link remains.)
mkdir -p "$work/outside" && echo outside >"$work/outside/keep.txt"
if wine_run msiexec /i "$(windows "$work/demo-1.1.msi")" /qn; then
  ln -s "$work/outside" "$install/linked"
  wine_run msiexec /x "$(windows "$work/demo-1.1.msi")" /qn || fail "uninstalling with a link"
  [ "$(cat "$work/outside/keep.txt" 2>/dev/null)" = outside ] ||
    fail "the uninstall followed a link out of the installation"
  left=$(cd "$install" 2>/dev/null && find . -mindepth 1 | tr '\n' ' ')
  [ -z "$left" ] || [ "$left" = "./linked " ] || fail "left beside the link: $left"
  rm -rf "$install"
else
  fail "installing 1.1 for the link"
fi

# A folder the user deleted by hand does not stop the uninstall.
if wine_run msiexec /i "$(windows "$work/demo-1.1.msi")" /qn; then
  rm -rf "$install"
  wine_run msiexec /x "$(windows "$work/demo-1.1.msi")" /qn ||
    fail "uninstalling after the folder was deleted by hand"
  [ ! -e "$menu/$product" ] || fail "the Start-menu folder is left after the folder was deleted"
else
  fail "installing 1.1 again"
fi

[ $failures = 0 ] && echo "the installation's life: all steps passed"
exit $((failures > 0))
