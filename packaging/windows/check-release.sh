#!/usr/bin/env bash
# Checks the Windows release as an operator gets it. The zip: exactly the
# program, the console program, the guide and the simulated reader in its own
# folder; the programs stripped 32-bit programs, the one for the window and
# the other for a console, that load MF1.dll at run time rather than
# importing it. The MSI, under Wine in a prefix made afresh: installed, the
# same files as the zip, its Start-menu shortcut and its entry in the list of
# installed programs; removed, nothing of it left and nothing else gone; a
# later version replacing it, and it refusing to replace a later one; and it
# refusing a Windows older than it supports. The release packed again from
# the same build gives the same bytes, with the source date in every header,
# entry and summary. Signed with a certificate made for the check, the
# program and the MSI carry signatures osslsigncode accepts, the program
# without its signature is the unsigned one, and the MSI installs.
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
# The zip's times are local times: read in UTC, as they were written.
(cd "$unpacked" && TZ=UTC cmake -E tar xf "$zip") || fail "$zip does not unpack"
top=$unpacked/$release_name
[ -d "$top" ] || fail "the zip has no folder $release_name"
[ -z "$(find "$top" -maxdepth 1 -iname MF1.dll)" ] ||
  fail "the zip has an MF1.dll beside $program: it would hide the vendor's library"
expected=$(printf '%s\n' "$program" "$console_program" "$guide" "$reader_folder/MF1.dll" "$reader_folder/$reader_note" |
           sort)
packed=$(cd "$unpacked" && find . -type f | sed 's|^\./||' | sort)
[ "$packed" = "$(sed "s|^|$release_name/|" <<<"$expected")" ] ||
  fail "the zip holds $packed instead of $expected in $release_name/"

# objdump's view of a PE file: its headers (-f), its private headers with the
# import and export tables (-p) and its sections (-h).
pe_headers() {
  "$objdump" -f -p -h "$1" 2>/dev/null || fail "objdump cannot read $1"
}

# Each program, the window's and the console's (CONSOLE=ON).
for checked in "$program:OFF" "$console_program:ON"; do
  exe_name=${checked%%:*}
  exe=$(pe_headers "$top/$exe_name")
  grep -q 'file format pei-i386$' <<<"$exe" || fail "$exe_name is not a PE32 program for Intel 80386"
  grep -Eq '^Magic[[:space:]]+010b' <<<"$exe" || fail "$exe_name is not PE32"
  grep -Eq '^[[:space:]]+DLL$' <<<"$exe" && fail "$exe_name is a DLL, not a program"
  grep -Eq 'HAS_SYMS|HAS_DEBUG| \.debug' <<<"$exe" && fail "$exe_name is not stripped: it has symbols or debug sections"
  # Stripped as it ships, still what the build's own check requires: a GUI
  # or console program importing only system libraries (never MF1.dll), and
  # only what Windows 7 has of them, with its manifest and version.
  cmake -DOBJDUMP="$objdump" -DWINDRES=i686-w64-mingw32-windres -DPROGRAM="$top/$exe_name" -DVERSION="$version" \
    -DCONSOLE="${checked#*:}" -DIMPORTS="$sources/tests/app/windows_imports.txt" \
    -P "$sources/tests/app/check_windows_program.cmake" >"$work/program-check.log" 2>&1 ||
    fail "$exe_name as shipped: $(cat "$work/program-check.log")"
done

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
say "the zip holds $(echo $expected) in $release_name/; $program and $console_program are stripped PE32 GUI and console programs for Intel 80386 importing only system libraries, with their manifests and versions; MF1.dll exports exactly its three entry points"

# ---- The same bytes from every packing, the source date throughout -------

make_release() {
  "$sources/packaging/windows/make-release.sh" "$settings"
}
release_dir=$work/repacked make_release >"$work/repack.log" 2>&1 ||
  fail "packing the release again failed: $(cat "$work/repack.log")"
for name in "$zip_name" "$msi_name" "$checksums_name"; do
  cmp -s "$release_dir/$name" "$work/repacked/$name" || fail "$name packed again from the same build differs"
done
[ "$(grep -c '^windows-release: unsigned' "$work/repack.log")" = 1 ] ||
  fail "packing without a certificate did not say in one line that the release is unsigned: $(cat "$work/repack.log")"
(cd "$release_dir" && sha256sum --check --quiet "$checksums_name") || fail "$checksums_name does not match the release"

# A PE header's time stamp: four bytes 8 past the header, whose offset is at
# 0x3c.
pe_time() {
  local header
  header=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
  od -An -tu4 -j $((header + 8)) -N 4 "$1" | tr -d ' '
}
for binary in "$program" "$console_program" "$reader_folder/MF1.dll"; do
  [ "$(pe_time "$top/$binary")" = "$source_date_epoch" ] ||
    fail "$binary's header carries the time $(pe_time "$top/$binary"), not the source date $source_date_epoch"
done
# A zip entry's time counts two seconds: an odd source date is written as a
# second more or less (Info-ZIP rounds up).
while IFS= read -r -d '' entry; do
  [ $(($(stat -c %Y "$entry") - source_date_epoch)) -le 1 ] && [ $((source_date_epoch - $(stat -c %Y "$entry"))) -le 1 ] ||
    fail "the zip's entry ${entry#"$unpacked/"} has the time $(stat -c %Y "$entry"), not the source date $source_date_epoch"
done < <(find "$top" -type f -print0)
summary=$(TZ=UTC msiinfo suminfo "$msi" | tr -d '\r')
source_date=$(TZ=UTC date --date="@$source_date_epoch" '+%a %b %e %H:%M:%S %Y')
for field in Created "Last saved"; do
  grep -qxF "$field: $source_date" <<<"$summary" || fail "the MSI's summary does not give \"$field: $source_date\": $summary"
done
# Stamping the package again finds the same code: it follows from what the
# package holds.
package_code() {
  TZ=UTC msiinfo suminfo "$1" | tr -d '\r' | sed -n 's/^Revision number (UUID): //p'
}
cp "$msi" "$work/restamped.msi"
"$sources/packaging/windows/stamp-msi.py" "$work/restamped.msi" "$source_date_epoch" "$upgrade_code" >/dev/null
cmp -s "$msi" "$work/restamped.msi" || fail "the MSI's package code $(package_code "$msi") does not follow from its content"
msiinfo export "$msi" LaunchCondition | tr -d '\r' | grep -qxF "$windows_condition"$'\t'"$windows_message" ||
  fail "the MSI's LaunchCondition table lacks \"$windows_condition\" with \"$windows_message\""
say "packed again, the same bytes; the source date $source_date UTC in every PE header, every zip entry and the MSI's summary; package code $(package_code "$msi") from the content; launch condition \"$windows_condition\""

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

# The version of Windows Wine shows programs, and so Windows Installer.
wine_version() {
  "$wine" reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d "$1" /f >"$work/wine-version.log" 2>&1 ||
    fail "Wine did not take the Windows version $1"
  "$wineserver" -w
}
wine_version vista
if msiexec /i "$msi_path"; then
  fail "the MSI installed on Windows Vista"
fi
# Refused by its launch condition, whose message the table above holds: Wine
# logs no message box of a silent installation, and ends a failed action
# with the return value 0 (Windows: 3).
tr -d '\r' <"$last_log" | grep -Eq 'LaunchConditions\. Return value [03]\.$' ||
  { show_installer_state; fail "the MSI did not refuse Windows Vista by its launch condition"; }
removed "after refusing Windows Vista"
say "on Windows Vista: refused by the launch condition, nothing installed"

# ---- Signed with a certificate made now ----------------------------------

# A certificate authority, and a code-signing certificate it issued in a
# PKCS#12 file; its password only ever in a file. Readable by this user
# alone, in a folder whose name holds a blank and a quote, as a user's may.
signing="$work/signing keys' folder"
mkdir "$signing"
(
  umask 077
  cd "$signing"
  openssl rand -hex 16 >password
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj "/CN=$product_name check CA" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign
  openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -subj "/CN=$product_name check signer"
  printf '%s\n' basicConstraints=CA:FALSE keyUsage=critical,digitalSignature extendedKeyUsage=codeSigning >signer.ext
  openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -set_serial 2 -days 2 -extfile signer.ext -out signer.pem
  openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -passout file:password -out signer.p12
) >"$signing/openssl.log" 2>&1 || fail "openssl could not make the certificates: $(cat "$signing/openssl.log")"
readable=$(find "$signing" -maxdepth 1 -type f \( -name '*.key' -o -name '*.p12' -o -name password \) -perm /077)
[ -z "$readable" ] || fail "the check's keys can be read by others: $readable"

# Through make, as a user signs: the paths given as they are typed.
release() {
  make -C "$sources" --no-print-directory windows-release "$@"
}

# A signing that fails, for a certificate's name mistyped or a wrong
# password, leaves no release where an older one lay, and nothing of the
# signing anywhere.
failures=("a mistyped certificate|$signing/typo.p12|$signing/password"
          "a wrong password|$signing/signer.p12|$signing/signer.ext")
for failure in "${failures[@]}"; do
  IFS='|' read -r what certificate password <<<"$failure"
  older="$work/older release"
  rm -rf "$older"
  mkdir "$older"
  cp "$zip" "$msi" "$checksums" "$older/"
  if release RELEASE_DIR="$older" SIGNING_CERTIFICATE="$certificate" SIGNING_PASSWORD_FILE="$password" \
    >"$work/failed-signing.log" 2>&1; then
    fail "a signing with $what packed a release: $(cat "$work/failed-signing.log")"
  fi
  left=$(cd "$older" && { find . -mindepth 1 -maxdepth 1 ! -name release-stage; find . -name '*.sign*'; })
  [ -z "$left" ] || fail "a signing with $what left $(echo $left) in $older: $(tail -n 3 "$work/failed-signing.log")"
done
say "a signing that fails (a mistyped certificate, a wrong password) leaves no release where an older one lay, nor anything of the signing"

signed="$signing/release"
release RELEASE_DIR="$signed" SIGNING_CERTIFICATE="$signing/signer.p12" SIGNING_PASSWORD_FILE="$signing/password" \
  >"$signing/make-release.log" 2>&1 || fail "packing a signed release failed: $(cat "$signing/make-release.log")"
! grep -qF "$(cat "$signing/password")" "$signing/make-release.log" || fail "the password appears in the packing's output"
signed_stage=$(release_dir=$signed && source "$settings" && echo "$stage")
signed_program=$signed_stage/$program
for file in "$signed_program" "$signed/$msi_name"; do
  osslsigncode verify -CAfile "$signing/ca.pem" -in "$file" >"$file.verify.log" 2>&1 ||
    fail "osslsigncode does not accept the signature of $(basename "$file"): $(tail -n 5 "$file.verify.log")"
  grep -Eq '^Message digest algorithm *: SHA256' "$file.verify.log" || fail "$(basename "$file") is not signed with SHA-256"
done
osslsigncode remove-signature -in "$signed_program" -out "$signing/unsigned.exe" >"$signing/remove.log" 2>&1 ||
  fail "osslsigncode could not take the signature off $program: $(cat "$signing/remove.log")"
cmp -s "$signing/unsigned.exe" "$top/$program" || fail "$program with its signature taken off differs from the unsigned $program"
mkdir "$signing/zip"
(cd "$signing/zip" && cmake -E tar xf "$signed/$zip_name") || fail "the signed release's zip does not unpack"
cmp -s "$signing/zip/$release_name/$program" "$signed_program" || fail "the signed release's zip does not hold the signed $program"
(cd "$signed" && sha256sum --check --quiet "$checksums_name") || fail "$checksums_name does not match the signed release"
[ "$(package_code "$signed/$msi_name")" != "$(package_code "$msi")" ] ||
  fail "the signed MSI, another package, has the unsigned one's package code"
added() {
  echo $(($(stat -c %s "$2") - $(stat -c %s "$1")))
}
say "signed: osslsigncode accepts both signatures (SHA-256), adding $(added "$top/$program" "$signed_program") bytes to $program and $(added "$msi" "$signed/$msi_name") to the MSI; without its signature $program is the unsigned one, byte for byte"

wine_version win7
msiexec /i "$(windows_path "$signed/$msi_name")" || fail "the signed MSI did not install on Windows 7"
cmp -s "$installed/$program" "$signed_program" || fail "the signed MSI did not install the signed $program"
one_entry "after installing the signed MSI" "$version" >/dev/null
msiexec /x "$(windows_path "$signed/$msi_name")" || fail "msiexec /x of the signed MSI failed"
removed "after removing the signed MSI"
say "on Windows 7 SP1: the signed MSI installed the signed $program and was removed"
say "passed in ${SECONDS}s"
