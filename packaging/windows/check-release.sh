#!/usr/bin/env bash
# Checks the Windows release as an operator gets it. The zip: exactly the
# program, the guide and the simulated reader in its own folder; the program
# a stripped 32-bit GUI program that loads MF1.dll at run time rather than
# importing it. The MSI, under Wine in a prefix made afresh: installed, the
# same files as the zip, its Start-menu shortcut and its entry in the list of
# installed programs; removed, nothing of it left and nothing else gone; a
# later version replacing it, and it refusing to replace a later one.
#
#   packaging/windows/check-release.sh BUILD_DIR
set -euo pipefail

# One line, whatever the message quotes.
fail() {
  local message="$*"
  echo "windows-release-check: ${message//$'\n'/ }" >&2
  exit 1
}
say() {
  echo "windows-release-check: $*"
}

build_dir=$(realpath "$1")
sources=$(realpath "$(dirname "$0")/../..")
settings=$build_dir/packaging/windows/release-settings.sh
[ -f "$settings" ] || fail "$settings is missing: configure the build first"
# shellcheck source=/dev/null
source "$settings"
[ -f "$zip" ] && [ -f "$msi" ] || fail "$zip or $msi is missing: make windows-release builds them"

objdump=i686-w64-mingw32-objdump
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
work=$build_dir/release-check

# A prefix of the check's own; no .NET or HTML runtime to offer, and no menu
# entries on the desktop this runs on (the shortcut is looked for in the
# prefix). Console only: no display.
export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

# A server still running from an earlier check would keep the old prefix.
if [ -d "$WINEPREFIX" ]; then "$wineserver" -k 2>/dev/null || true; fi
rm -rf "$work"
mkdir -p "$work"

# ---- The zip -------------------------------------------------------------

unpacked=$work/zip
mkdir "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip") || fail "$zip does not unpack"
top=$unpacked/$release_name
[ -d "$top" ] || fail "the zip has no folder $release_name"
[ -z "$(find "$top" -maxdepth 1 -iname MF1.dll)" ] ||
  fail "the zip has an MF1.dll beside $program: it would hide the vendor's library"
expected=$(printf '%s\n' "$program" "$guide" "$reader_folder/MF1.dll" "$reader_folder/$reader_note" | sort)
packed=$(cd "$unpacked" && find . -type f | sed 's|^\./||' | sort)
[ "$packed" = "$(sed "s|^|$release_name/|" <<<"$expected")" ] ||
  fail "the zip holds $packed instead of $expected in $release_name/"

# objdump's view of a PE file: its headers (-f), its private headers with the
# import and export tables (-p) and its sections (-h).
pe_headers() {
  "$objdump" -f -p -h "$1" 2>/dev/null || fail "objdump cannot read $1"
}

exe=$(pe_headers "$top/$program")
grep -q 'file format pei-i386$' <<<"$exe" || fail "$program is not a PE32 program for Intel 80386"
grep -Eq '^Magic[[:space:]]+010b' <<<"$exe" || fail "$program is not PE32"
grep -Eq '^[[:space:]]+DLL$' <<<"$exe" && fail "$program is a DLL, not a program"
grep -Eq 'HAS_SYMS|HAS_DEBUG| \.debug' <<<"$exe" && fail "$program is not stripped: it has symbols or debug sections"
# Stripped as it ships, still what the build's own check requires: a GUI
# program importing only system libraries (never MF1.dll), and only what
# Windows 7 has of them, with its manifest and version.
cmake -DOBJDUMP="$objdump" -DWINDRES=i686-w64-mingw32-windres -DPROGRAM="$top/$program" -DVERSION="$version" \
  -DIMPORTS="$sources/tests/app/windows_imports.txt" \
  -P "$sources/tests/app/check_windows_program.cmake" >"$work/program-check.log" 2>&1 ||
  fail "$program as shipped: $(cat "$work/program-check.log")"

reader=$(pe_headers "$top/$reader_folder/MF1.dll")
grep -q 'file format pei-i386$' <<<"$reader" && grep -Eq '^[[:space:]]+DLL$' <<<"$reader" ||
  fail "$reader_folder/MF1.dll is not a 32-bit DLL"
cmake -DOBJDUMP="$objdump" -DLIBRARY="$top/$reader_folder/MF1.dll" "-DEXPECTED=ControlBuzzer;MF_Getsnr;MF_Write" \
  -P "$sources/tests/readersim/check_exports.cmake" >"$work/exports-check.log" 2>&1 ||
  fail "$reader_folder/MF1.dll as shipped: $(cat "$work/exports-check.log")"

for text in "$guide" "$reader_folder/$reader_note"; do
  [ -s "$top/$text" ] || fail "$text is empty"
  ! grep -q $'[^\r]$\|^$' "$top/$text" || fail "$text has lines without CRLF endings"
done
say "the zip holds $(echo $expected) in $release_name/; $program is a stripped PE32 GUI program for Intel 80386 importing only system libraries, with its manifest and version; MF1.dll exports exactly its three entry points"

# ---- The MSI under Wine --------------------------------------------------

# Wine sees the build as drive Z:.
windows_path() {
  local path=${1//\//\\}
  printf 'Z:%s' "$path"
}
# msiexec with its exit status, once Wine has finished; each run logged, so
# that a failed step can show what the installer did.
msiexec_runs=0
msiexec() {
  local status=0
  msiexec_runs=$((msiexec_runs + 1))
  last_log=$work/msiexec-$msiexec_runs.log
  "$wine" msiexec "$@" /qn /l*v "$(windows_path "$last_log")" >"$last_log.out" 2>&1 || status=$?
  "$wineserver" -w
  return $status
}

"$wine" wineboot -i >"$work/wineboot.log" 2>&1 || fail "Wine could not make the prefix $WINEPREFIX (see $work/wineboot.log)"
"$wineserver" -w
drive_c=$WINEPREFIX/drive_c
installed="$drive_c/Program Files (x86)/$install_folder"
shortcut_name="$product_name.lnk"
uninstall_key='HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall'

product_code() {
  msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }'
}
# The Start-menu shortcuts by the product's name: for all users, or, where
# Wine puts them, the user's.
shortcuts() {
  find "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" \
       "$drive_c/users"/*/"AppData/Roaming/Microsoft/Windows/Start Menu/Programs" \
       -name "$shortcut_name" 2>/dev/null || true
}
# The installed programs, read from the machine's registry as Wine saved it
# when its server stopped (every msiexec above waits for that): no Wine
# process per query, so a query cannot fail and pass for "no entry". One line
# per string value under the two views' Uninstall keys: key, name, value.
uninstall_values() {
  local registry=$WINEPREFIX/system.reg
  [ -f "$registry" ] || fail "$registry is missing: Wine did not save the registry"
  awk -v root='HKEY_LOCAL_MACHINE\\' '
    /^\[/ {
      key = $0
      sub(/^\[/, "", key); sub(/\][^]]*$/, "", key); gsub(/\\\\/, "\\", key)
      ours = key ~ /^Software\\(Wow6432Node\\)?Microsoft\\Windows\\CurrentVersion\\Uninstall\\[^\\]+$/
      next
    }
    ours && /^"[^"]*"="/ {
      name = $0; sub(/^"/, "", name); sub(/".*$/, "", name)
      text = $0; sub(/^"[^"]*"="/, "", text); sub(/"$/, "", text)
      gsub(/\\\\/, "\\", text); gsub(/\\"/, "\"", text)
      print root key "\t" name "\t" text
    }' "$registry"
}
# The keys of the installed programs named as ours, in either view.
entries() {
  uninstall_values | product="$product_name" awk -F'\t' '$2 == "DisplayName" && $3 == ENVIRON["product"] { print $1 }'
}
# A key's string value. Through the environment: awk would take the
# backslashes of a -v value as escapes.
value() {
  uninstall_values | key="$1" name="$2" awk -F'\t' '$1 == ENVIRON["key"] && $2 == ENVIRON["name"] { print $3 }'
}
# The prefix's files and folders, to compare before and after, less the
# folder where msiexec keeps the packages it installed.
listing() {
  (cd "$drive_c" && find . ! -path ./windows/Installer | sort)
}
# What the last msiexec said and what the installed programs hold now, for a
# failure that only shows on some machines.
show_installer_state() {
  {
    echo "---- the last msiexec's output and the end of its log ($last_log)"
    cat "$last_log.out" 2>/dev/null || true
    { tr -d '\r' <"$last_log" | grep -v '^Property(' | tail -n 40; } 2>/dev/null || true
    echo "---- the installed programs"
    uninstall_values | awk -F'\t' '$2 ~ /^(DisplayName|DisplayVersion|Publisher)$/'
    echo "----"
  } >&2
}
# Exactly one entry for us, of the given version; prints its key.
one_entry() {
  local found
  found=$(entries)
  if [ "$(grep -c . <<<"$found")" != 1 ]; then
    show_installer_state
    fail "$1: expected one entry \"$product_name\" in the installed programs, found: ${found:-none}"
  fi
  [ "$(value "$found" DisplayVersion)" = "$2" ] || fail "$1: the installed programs list $product_name as version $(value "$found" DisplayVersion), not $2"
  echo "$found"
}
# Nothing of the product left, and the prefix as it was before.
removed() {
  [ ! -e "$installed" ] || fail "$1: $installed is still there"
  [ -z "$(shortcuts)" ] || fail "$1: the shortcut $(shortcuts) is still there"
  [ -z "$(entries)" ] || fail "$1: the installed programs still list $(entries)"
  listing >"$work/after.txt"
  diff "$work/before.txt" "$work/after.txt" >"$work/changes.txt" ||
    fail "$1: the prefix's files differ from before the installation: $(cat "$work/changes.txt")"
}

listing >"$work/before.txt"
msi_path=$(windows_path "$msi")
msiexec /i "$msi_path" || fail "msiexec /i $(basename "$msi") /qn failed"

[ -z "$(find "$installed" -maxdepth 1 -iname MF1.dll)" ] ||
  fail "the MSI installed an MF1.dll beside $program: it would hide the vendor's library"
diff -r "$top" "$installed" >"$work/changes.txt" ||
  fail "the MSI did not install the zip's files into $installed: $(cat "$work/changes.txt")"
shortcut=$(shortcuts)
[ "$(grep -c . <<<"$shortcut")" = 1 ] || fail "no Start-menu shortcut $shortcut_name, or more than one: ${shortcut:-none}"
# A shell link holds its target's full path as one string.
grep -aqF 'Program Files (x86)\'"$install_folder\\$program" "$shortcut" ||
  fail "the shortcut $shortcut does not point to $install_folder\\$program"
key=$(one_entry "after installing" "$version")
[ "$key" = "${uninstall_key/HKLM/HKEY_LOCAL_MACHINE}\\$(product_code "$msi")" ] ||
  fail "the installed programs list $product_name under $key, not under the MSI's product code in the 32-bit view"
[ "$(value "$key" Publisher)" = "$manufacturer" ] ||
  fail "the installed programs give $product_name's publisher as \"$(value "$key" Publisher)\", not \"$manufacturer\""
say "installed: ${installed#"$drive_c/"}, shortcut ${shortcut#"$drive_c/"}"
say "listed: $key: DisplayName $product_name, DisplayVersion $version, Publisher $manufacturer"

msiexec /x "$msi_path" || fail "msiexec /x $(basename "$msi") /qn failed"
removed "after removal"
say "removed: files, folder, shortcut and entry gone, nothing else changed"

# Installers of other versions from the same files: a rebuild of this one,
# and a later version with a product code of its own.
IFS=. read -r major minor patch <<<"$version"
later=$major.$minor.$((patch + 1))
build_msi() {
  (cd "$stage" && wixl --arch x86 --output "$1" "${wixl_defines[@]}" "${@:2}" "$wxs") ||
    fail "wixl could not build $1"
}
build_msi "$work/rebuilt.msi"
build_msi "$work/later.msi" -D "Version=$later" -D "ProductCode=$(cat /proc/sys/kernel/random/uuid)"

msiexec /i "$msi_path" || fail "msiexec /i $(basename "$msi") /qn failed the second time"
msiexec /i "$(windows_path "$work/rebuilt.msi")" || true
one_entry "after installing a rebuild of $version over it" "$version" >/dev/null
msiexec /i "$(windows_path "$work/later.msi")" || fail "version $later did not install over $version"
one_entry "after installing $later over $version" "$later" >/dev/null
[ -f "$installed/$program" ] || fail "after installing $later over $version, $program is missing"
if msiexec /i "$msi_path"; then
  fail "version $version installed over the later $later"
fi
one_entry "after refusing $version over $later" "$later" >/dev/null
msiexec /x "$(windows_path "$work/later.msi")" || fail "msiexec /x of version $later failed"
removed "after removing $later"
say "a rebuild of $version stays one entry, $later replaces $version, $version does not replace $later"
say "passed in ${SECONDS}s"
