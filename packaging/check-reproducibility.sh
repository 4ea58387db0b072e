#!/usr/bin/env bash
# Builds the releases of the last commit twice, each in a fresh clone of its
# own, at paths of different names and depths, one after the other, under
# different time zones, umasks and locales, with SOURCE_DATE_EPOCH unset so
# that each takes the commit's time; then requires byte-identical results:
# the program and the simulated reader as the Windows release packs them,
# the zip, the MSI, the Debian package and the SHA256SUMS beside them. Where
# files differ, diffoscope shows where, and its reports stay in
# build/reproducibility/diffoscope/.
#
#   packaging/check-reproducibility.sh
set -euo pipefail

say() {
  echo "release-reproducibility-check: $*"
}
fail() {
  say "$*" >&2
  exit 1
}

source_tree=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$source_tree" rev-parse HEAD)
if [ -n "$(git -C "$source_tree" status --porcelain --untracked-files=no)" ]; then
  say "uncommitted changes in $source_tree are not built: the clones hold the last commit"
fi
work=$source_tree/build/reproducibility
rm -rf "$work"
mkdir -p "$work"

# Each build: where, time zone, umask, locale. The second's folders have
# names with blanks, as a user's may. (Not quotes: MinGW's windres hands
# the resource compiler's include folders to its preprocessor through the
# shell, and a quote there breaks it; release_settings_quoting checks the
# settings' quoting.)
builds=(
  "$work/first/tarnix|UTC|0022|C.UTF-8"
  "$work/second/somewhere else/tarnix again|IST-5:30|0002|C"
)
clones=()
for build in "${builds[@]}"; do
  IFS='|' read -r clone zone mask locale <<<"$build"
  clones+=("$clone")
  say "building $commit in $clone (TZ=$zone, umask $mask, LC_ALL=$locale)"
  git clone --quiet --no-checkout "$source_tree" "$clone"
  git -C "$clone" checkout --quiet --detach "$commit"
  started=$SECONDS
  (cd "$clone" && umask "$mask" && env -u SOURCE_DATE_EPOCH TZ="$zone" LC_ALL="$locale" make windows-release package) \
    >"$clone.log" 2>&1 || fail "the build in $clone failed; see $clone.log"
  say "built in $((SECONDS - started)) s"
done

# What ships, relative to a clone: the Windows release's as its settings
# name it, the Debian package's as cpack left it.
shipped() {
  local clone=$1
  (
    # shellcheck source=/dev/null
    source "$clone/build/windows-i686/packaging/windows/release-settings.sh"
    printf '%s\n' "$stage/$program" "$stage/$reader_folder/MF1.dll" "$zip" "$msi" "$checksums"
    printf '%s\n' "$clone"/build/*/package/*.deb "$clone"/build/*/package/SHA256SUMS
  ) | sed "s|^$clone/||"
}
mapfile -t files < <(shipped "${clones[0]}")
[ "$(shipped "${clones[1]}")" = "$(printf '%s\n' "${files[@]}")" ] ||
  fail "the two builds shipped different files: $(shipped "${clones[0]}" | tr '\n' ' ') / $(shipped "${clones[1]}" | tr '\n' ' ')"

differing=()
for file in "${files[@]}"; do
  first=${clones[0]}/$file
  second=${clones[1]}/$file
  [ -f "$first" ] && [ -f "$second" ] || fail "$file is missing from a build"
  printf '%s  %s\n' "$(sha256sum <"$first" | cut -d' ' -f1)" "$file"
  if ! cmp -s "$first" "$second"; then
    differing+=("$file")
    printf '%s  %s (second build)\n' "$(sha256sum <"$second" | cut -d' ' -f1)" "$file"
  fi
done

if [ ${#differing[@]} -gt 0 ]; then
  # Installed only when needed: it brings many packages.
  make --no-print-directory -C "$source_tree" install-packages LIST=diffoscope
  mkdir -p "$work/diffoscope"
  for file in "${differing[@]}"; do
    report=$work/diffoscope/$(basename "$file").txt
    diffoscope --text "$report" --max-report-size 2000000 "${clones[0]}/$file" "${clones[1]}/$file" >/dev/null 2>&1 || true
    echo "---- $file differs; diffoscope says ($report):"
    head -n 60 "$report"
  done
  fail "${#differing[@]} of ${#files[@]} files differ between the builds: ${differing[*]}"
fi
say "the ${#files[@]} files are byte-identical in both builds; passed in ${SECONDS} s"
