#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The life of one per-user installation under Wine, in a prefix of its own: a first install
# into a folder that exists already is refused, and says why; install the demo's MSI, whose
# configuration then names the installation folder and passes the checker's strict mode;
# start it as its Start-menu shortcut does, and see the running demo stage its next version
# through the installed tovra-stage; start again and see the new version; an upgrade into
# another existing folder, or over installed files that a manifest calls newer, is refused;
# install the next version over it (a major upgrade), read-only files of an update included;
# uninstall with INSTALLDIR pointing elsewhere, and see the installation folder and the
# shortcut gone and every file outside the installation as it was; a second product inside
# the first is refused; an installation folder replaced by a link is left alone; names and
# links inside the folder never reach outside it; and an uninstall after the user deleted
# the folder by hand.
#   check_msi_life.sh WORK_DIR TEST_RUNNER CONF_CHECK DEMO_ARGUMENT...
# DEMO_ARGUMENTs are the NAME=VALUE words that build the demo's MSI (packaging/msi).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$1 runner=$2 conf_check=$3
shift 3
demo_arguments=("$@")
product='' stage_tool='' exe_name=''
for pair in "$@"; do
  case $pair in
    ProductName=*) product=${pair#ProductName=} ;;
    ExecutableName=*) exe_name=${pair#ExecutableName=} ;;
    StageExe=*) stage_tool=$(basename "${pair#StageExe=}") ;;
  esac
done
prefix=$work/wine
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
wine_run() { WINEPREFIX=$prefix WINEDEBUG=-all wine "$@" </dev/null; }
windows() { local path=$1; printf 'Z:%s' "${path//\//\\}"; }
# C:\... in the prefix as a Unix path, and back.
unix() { local path=${1#?:\\}; printf '%s/drive_c/%s' "$prefix" "${path//\\//}"; }
drive_c() { local path=${1#"$prefix"/drive_c/}; printf 'C:\\%s' "${path//\//\\}"; }
# msiexec with a verbose log in $work/LOG.log, which the installer writes in UTF-16 or in
# the ANSI code page: log_has LOG TEXT reads either.
msi() { local log=$1; shift; wine_run msiexec "$@" /qn /l*v "$(windows "$work/$log.log")"; }
log_has() {
  local text
  if [ "$(head -c 2 "$work/$1.log" | od -An -tx1 | tr -d ' ')" = fffe ]; then
    text=$(iconv -f UTF-16 -t UTF-8 "$work/$1.log")
  else
    text=$(cat "$work/$1.log")
  fi
  grep -qF -- "$2" <<<"$text"
}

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
# Another product from the same files, for an installation inside the demo's.
custom_actions=''
for pair in "${demo_arguments[@]}"; do
  case $pair in CustomActions=*) custom_actions=${pair#CustomActions=} ;; esac
done
"$root/packaging/msi/build-msi.sh" "$work/build/staging-1.1" "$work/other.msi" \
  "ProductName=$product Other" Manufacturer=Other UpgradeCode=6c1e5a0d-3b7f-4e2a-9d8c-0f1e2d3c4b5a \
  "ExecutableName=$exe_name" Version=1.0 ConfigFile=demo.yaml "CustomActions=$custom_actions" \
  "StageTool=${stage_tool%.exe}" >"$work/build-other.log" 2>&1 ||
  { cat "$work/build-other.log"; fail "building the other product's MSI"; exit 1; }

# The Add/Remove Programs entry shows the branding's icon.
# (msiinfo ends its lines in CR LF, and writes a table's binary streams into the current
# folder.)
table() { (cd "$work" && msiinfo export demo-1.0.msi "$1" | tr -d '\r'); }
icon=$(table Property | awk -F'\t' '$1 == "ARPPRODUCTICON" { print $2 }')
[ -n "$icon" ] && table Icon | awk -F'\t' -v id="$icon" '$1 == id' | grep -q . ||
  fail "no ARPPRODUCTICON in the package's Icon table"

# Files that belong to others: beside the installation, in a folder whose name starts like
# it, and a folder that is passed as INSTALLDIR at an upgrade and at uninstall, holding
# files with the package's own names.
mkdir -p "$programs/Neighbour" "$programs/$product-data" "$users/AppData/Roaming/$product"
echo neighbour >"$programs/Neighbour/keep.txt"
for name in version.txt demo.jar demo.yaml "$exe_name.exe"; do
  echo "the neighbour's $name" >"$programs/Neighbour/$name"
done
echo data >"$programs/$product-data/keep.txt"
echo settings >"$users/AppData/Roaming/$product/settings.txt"
snapshot() {
  (cd "$prefix/drive_c" && find users -type f -print0 | xargs -0 sha256sum | LC_ALL=C sort)
}
snapshot >"$work/before.txt"

# A first installation into a folder that exists already is refused, and the folder kept;
# the log says why.
install=$programs/$product
mkdir -p "$install" && echo mine >"$install/mine.txt"
if msi refused-existing /i "$(windows "$work/demo-1.0.msi")"; then
  fail "the installer took a folder that existed already"
fi
[ "$(cat "$install/mine.txt" 2>/dev/null)" = mine ] || fail "the existing folder lost its file"
log_has refused-existing "$(drive_c "$install")\\ exists already" ||
  fail "the refusal of an existing folder does not say why in the log"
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
# on the installation folder, which the configuration names as the base directory.
stage_update() {
  (cd "$install" && wine_run ".\\$stage_tool" stage "$(drive_c "$install")" "$(windows "$1")") ||
    fail "staging $1 with the installed $stage_tool"
}

# The configuration as installed names the installation folder itself, and the checker
# finds nothing to warn about; BASE is how baseDir must read (the folder, with its
# trailing backslash).
check_configuration() {
  local base=$1 output
  output=$(wine_run "$conf_check" --strict "$(drive_c "$install")\\demo.yaml" 2>&1) ||
    fail "tovra-conf-check --strict refused the installed configuration:"$'\n'"$output"
  local expected=${base//\\/\\\\}
  grep -qxF "baseDir \"$expected\"" <<<"$output" ||
    fail "the installed configuration's baseDir is not $base:"$'\n'"$output"
}

if ! msi install-1.0 /i "$(windows "$work/demo-1.0.msi")"; then
  fail "installing 1.0"
fi
base=$(unix "$(python3 "$here/shortcut.py" "$menu/$product/$product.lnk" | sed -n 3p)")
[ "$base" = "$install/" ] || fail "the shortcut starts in $base, not in $install/"
check_configuration "$(drive_c "$install")\\"
start 1.0 1.0 1.1

# A second staging before the next start adds a folder of its own to what the demo staged.
mkdir -p "$work/update-patch/lib/patch"
echo patch >"$work/update-patch/lib/patch/patch.jar"
stage_update "$work/update-patch"
start 1.0 1.1 1.2
[ -f "$install/lib/patch/patch.jar" ] || fail "the update's file was not rolled in"

# An upgrade goes only into the folder the installed version recorded (or a new one): into
# another existing folder it is refused, and neither folder changes.
(cd "$install" && find . -type f -print0 | xargs -0 sha256sum | LC_ALL=C sort) >"$work/installed-1.0.txt"
installed_same() {
  (cd "$install" && find . -type f -print0 | xargs -0 sha256sum | LC_ALL=C sort) |
    cmp -s - "$work/installed-1.0.txt"
}
if msi refused-elsewhere /i "$(windows "$work/demo-1.1.msi")" \
  "INSTALLDIR=$(drive_c "$programs/Neighbour")\\"; then
  fail "the upgrade went into another folder that existed already"
fi
installed_same || fail "the refused upgrade into another folder changed the installation"
log_has refused-elsewhere "exists already" ||
  fail "the refused upgrade into another folder does not say why in the log"

# Installed files that a manifest calls newer than the package are not taken back: the
# upgrade is refused, nothing changes. (The header's lines end in CR LF here.)
printf 'tovra-update-manifest 1\r\nproduct %s\r\nversion 1.1.0.1\r\nfile x\r\n' "$product" \
  >"$install/tovra-update.manifest"
if msi refused-newer /i "$(windows "$work/demo-1.1.msi")"; then
  fail "the upgrade took back installed files that their manifest calls 1.1.0.1"
fi
[ -f "$install/tovra-update.manifest" ] && rm "$install/tovra-update.manifest"
installed_same || fail "the refused upgrade over newer files changed the installation"
log_has refused-newer "1.1.0.1" || fail "the refused upgrade over newer files does not say why in the log"

# The next version replaces this one in place: nothing of 1.0 or its update stays, a file
# an update made read-only included. The manifest of an older version lets it go on.
chmod a-w "$install/lib/patch/patch.jar"
printf 'tovra-update-manifest 1\nproduct %s\nversion 1.0.9\n' "$product" >"$install/tovra-update.manifest"
if ! msi upgrade /i "$(windows "$work/demo-1.1.msi")"; then
  fail "installing 1.1 over 1.0"
fi
for stale in lib notes update tovra-update.manifest; do
  [ ! -e "$install/$stale" ] || fail "$stale is left from 1.0 after the upgrade"
done
start 1.1 1.1 1.2

# A staged update that was never rolled goes at uninstall as well, a read-only file in it
# too. INSTALLDIR on the command line names a folder the installer did not create, which
# holds files with the package's names: the uninstall must touch none of them.
mkdir -p "$work/update-1.1.1/lib"
echo 1.1.1 >"$work/update-1.1.1/lib/next.jar"
stage_update "$work/update-1.1.1"
chmod a-w "$install/update/lib/next.jar"
if ! msi uninstall /x "$(windows "$work/demo-1.1.msi")" \
  "INSTALLDIR=$(drive_c "$programs/Neighbour")\\"; then
  fail "uninstalling 1.1"
fi
[ ! -e "$install" ] || fail "the installation folder is left: $(cd "$install" && find . | tr '\n' ' ')"
[ ! -e "$menu/$product" ] || fail "the Start-menu folder is left"
snapshot >"$work/after.txt"
missing=$(LC_ALL=C comm -23 "$work/before.txt" "$work/after.txt")
[ -z "$missing" ] || fail "files outside the installation changed or went:"$'\n'"$missing"
rm -rf "$install"

# The folder is this installation's own again, so the next install goes in.
if ! msi reinstall /i "$(windows "$work/demo-1.1.msi")"; then
  fail "installing 1.1 again after its uninstall"
fi

# A second product inside the first one's folder is refused: the first one's uninstall
# would take it.
if msi refused-nested /i "$(windows "$work/other.msi")" \
  "INSTALLDIR=$(drive_c "$install")\\nested\\"; then
  fail "another product was installed inside the installation"
  msi other-uninstall /x "$(windows "$work/other.msi")" || true
fi
log_has refused-nested "is inside the installation of $product (" || fail "the refused nested installation does not say why in the log"

# The installation folder replaced by a link after the install: the uninstall lists nothing
# through it and removes nothing of what it leads to, the package's own names included.
mv "$install" "$work/moved"
ln -s "$work/moved" "$install"
(cd "$work/moved" && find . | LC_ALL=C sort) >"$work/moved-before.txt"
if msi refused-link /x "$(windows "$work/demo-1.1.msi")"; then
  fail "the uninstall went on through an installation folder that is a link"
fi
(cd "$work/moved" && find . | LC_ALL=C sort) | cmp -s - "$work/moved-before.txt" ||
  fail "the uninstall removed what the linked installation folder leads to"
rm "$install" && mv "$work/moved" "$install"

# Nothing listed inside the installation reaches outside it: a link is removed as an entry
# or left, never entered (Wine cannot remove a Unix link as itself, so there it remains), a
# name that is not one path element is left, however it would resolve.
local_app=$users/AppData/Local
mkdir -p "$work/outside" "$work/empty-outside" "$local_app/vdir" "$install/..\\..\\vdir"
echo outside >"$work/outside/keep.txt"
echo outside >"$work/outside-file.txt"
echo vdir >"$local_app/vdir/keep.txt"
echo v3 >"$local_app/v3.txt"
echo inside >"$install/..\\..\\vdir/inside.txt"
echo inside >"$install/..\\..\\v3.txt"
ln -s "$work/outside" "$install/linked"
ln -s "$work/empty-outside" "$install/linked-empty"
ln -s "$work/outside-file.txt" "$install/linked-file.txt"
msi uninstall-links /x "$(windows "$work/demo-1.1.msi")" || fail "uninstalling with links and odd names"
[ "$(cat "$work/outside/keep.txt" 2>/dev/null)" = outside ] ||
  fail "the uninstall followed a link out of the installation"
[ -d "$work/empty-outside" ] || fail "the uninstall removed the empty folder a link leads to"
[ "$(cat "$work/outside-file.txt" 2>/dev/null)" = outside ] || fail "the uninstall removed a file link's target"
[ "$(cat "$local_app/vdir/keep.txt" 2>/dev/null)" = vdir ] ||
  fail "the uninstall reached outside through a folder named ..\\..\\vdir"
[ "$(cat "$local_app/v3.txt" 2>/dev/null)" = v3 ] ||
  fail "the uninstall reached outside through a file named ..\\..\\v3.txt"
left=$(cd "$install" 2>/dev/null && find . -mindepth 1 -maxdepth 1 | LC_ALL=C sort | tr '\n' ' ')
expected_left='./..\..\v3.txt ./..\..\vdir ./linked ./linked-empty ./linked-file.txt '
[ -z "$left" ] || [ "$left" = "$expected_left" ] || fail "left beside the links and names: $left"
rm -rf "$install" "$local_app/vdir" "$local_app/v3.txt"

# A folder the user deleted by hand does not stop the uninstall. This one goes into a
# folder of the user's choice whose name holds an apostrophe, which the configuration
# quotes.
chosen="$programs/It's mine"
install=$chosen
if msi install-chosen /i "$(windows "$work/demo-1.1.msi")" "INSTALLDIR=$(drive_c "$chosen")\\"; then
  check_configuration "$(drive_c "$chosen")\\"
  rm -rf "$install"
  msi uninstall-deleted /x "$(windows "$work/demo-1.1.msi")" ||
    fail "uninstalling after the folder was deleted by hand"
  [ ! -e "$menu/$product" ] || fail "the Start-menu folder is left after the folder was deleted"
else
  fail "installing 1.1 into $chosen"
fi

[ $failures = 0 ] && echo "the installation's life: all steps passed"
exit $((failures > 0))
