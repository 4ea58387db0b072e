#!/usr/bin/env bash
# Packs the Windows release from a build: the stripped program and simulated
# reader, the guide and the reader's note staged in one folder, then the zip
# and the MSI of that folder and SHA256SUMS of both. Two runs on the same
# build give the same bytes: every time is the source date, every file has
# a fixed mode, the zip packs its entries in a fixed order without owners or
# extra times, and the MSI's package code and dates follow from its content.
#
# With TARNIX_SIGNING_CERTIFICATE (a PKCS#12 file) and
# TARNIX_SIGNING_PASSWORD_FILE (a file holding its password) in the
# environment, as make windows-release sets them from SIGNING_CERTIFICATE and
# SIGNING_PASSWORD_FILE, tarnix.exe is signed before it is packed and the MSI
# after, with SHA-256 Authenticode signatures by osslsigncode; with
# TARNIX_TIMESTAMP_URL too (an RFC 3161 time-stamping service), the
# signatures are timestamped. The password goes to osslsigncode in its file,
# never on a command line.
#
#   packaging/windows/make-release.sh SETTINGS
#
# SETTINGS is the build's release-settings.sh; release_dir in the environment
# packs into another folder than the build's.
set -euo pipefail

fail() {
  echo "windows-release: $*" >&2
  exit 1
}
say() {
  echo "windows-release: $*"
}

# shellcheck source=/dev/null
source "$1"
here=$(dirname "$(realpath "$0")")

export SOURCE_DATE_EPOCH=$source_date_epoch
# zip writes local times, and gcab (inside wixl) the files' times.
export TZ=UTC
umask 022

# The release packed before goes first, whatever follows: a packing that
# fails, a signed one for want of its certificate too, leaves no release,
# never an older or unsigned one where a signed one was asked for. What the
# signing makes on the way lies in a folder of its own, removed at the end.
mkdir -p "$release_dir"
rm -rf "$stage_root" "$zip" "$msi" "$checksums"
packed=
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; [ -n "$packed" ] || rm -f "$zip" "$msi" "$checksums"' EXIT

certificate=${TARNIX_SIGNING_CERTIFICATE:-}
password_file=${TARNIX_SIGNING_PASSWORD_FILE:-}
timestamp_url=${TARNIX_TIMESTAMP_URL:-}
signing=${certificate:+yes}
if [ -n "$signing" ]; then
  [ -f "$certificate" ] || fail "SIGNING_CERTIFICATE $certificate is not a file"
  [ -n "$password_file" ] && [ -f "$password_file" ] ||
    fail "SIGNING_CERTIFICATE needs SIGNING_PASSWORD_FILE, a file holding the certificate's password (empty for none)"
  command -v osslsigncode >/dev/null || fail "signing needs osslsigncode (Debian package osslsigncode)"
fi

# Signs the file $1 in place; the signature names the product.
sign() {
  local signed log
  signed=$scratch/$(basename "$1")
  log=$signed.log
  osslsigncode sign -pkcs12 "$certificate" -readpass "$password_file" -h sha256 \
    -n "$product_name" ${timestamp_url:+-ts "$timestamp_url"} -in "$1" -out "$signed" >"$log" 2>&1 ||
    fail "osslsigncode could not sign $(basename "$1"): $(tr '\n' ' ' <"$log")"
  mv "$signed" "$1"
}

mkdir -p "$stage/$reader_folder"
# Stripped, and with section names of at most eight characters: a longer one
# (.eh_frame) needs a string table after the last section, which leaves the
# file's size off the 8-byte boundary a signature is appended at, and so the
# file padded when signed and still padded once the signature is taken off.
for binary in "$program_file:$program" "$console_program_file:$console_program" \
              "$reader_file:$reader_folder/MF1.dll"; do
  "$objcopy" --strip-all --long-section-names disable "${binary%%:*}" "$stage/${binary#*:}"
done
cp "$guide_file" "$stage/$guide"
cp "$reader_note_file" "$stage/$reader_folder/$reader_note"
cp "$icon" "$stage_root/tarnix.ico"
if [ -n "$signing" ]; then
  sign "$stage/$program"
fi

# In the zip's order: each folder before what it holds.
entries=("$release_name/" "$release_name/$program" "$release_name/$console_program" "$release_name/$guide"
         "$release_name/$reader_folder/"
         "$release_name/$reader_folder/MF1.dll" "$release_name/$reader_folder/$reader_note")
staged=$(cd "$stage_root" && find "$release_name" | sort)
[ "$staged" = "$(printf '%s\n' "${entries[@]%/}" | sort)" ] ||
  fail "the staged folder holds $(echo $staged), not the zip's entries"
(
  cd "$stage_root"
  find "$release_name" -type d -exec chmod 0755 {} +
  find "$release_name" -type f -exec chmod 0644 {} +
  find "$release_name" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
  # -X: no owners and no times beyond the entry's own.
  zip -X -q "$zip" "${entries[@]}"
)

(cd "$stage" && wixl --arch x86 --output "$msi" "${wixl_defines[@]}" "$wxs")
package_code=$("$here/stamp-msi.py" "$msi" "$SOURCE_DATE_EPOCH" "$upgrade_code")
if [ -n "$signing" ]; then
  sign "$msi"
  say "signed $program and $msi_name with $(basename "$certificate")${timestamp_url:+, timestamped by $timestamp_url}"
else
  say "unsigned: no SIGNING_CERTIFICATE given (see docs/windows.md, \"Signing a release\")"
fi

(cd "$release_dir" && sha256sum "$zip_name" "$msi_name" >"$checksums_name")
packed=yes
say "$zip_name, $msi_name (package code $package_code) and $checksums_name in $release_dir, source date $(date --utc --date="@$SOURCE_DATE_EPOCH" '+%F %T UTC')"
