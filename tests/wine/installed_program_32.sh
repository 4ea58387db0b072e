#!/usr/bin/env bash
# The 32-bit program as an operator gets it: the MSI installed under Wine in a
# prefix made afresh, the simulated reader copied beside the installed
# tarnix.exe, the program started under 32-bit Wine on an X server of its
# own, and Read pressed with the mouse. The simulated reader rings its bell
# on standard error when the card is read. Then the installed console
# program reads the card once, from outside.
#
#   tests/wine/installed_program_32.sh BUILD_DIR RELEASE_BUILD_DIR
set -euo pipefail

fail() {
  echo "installed-program-check: $*" >&2
  exit 1
}

build_dir=$(realpath "$1")
release_dir=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
shopt -s nullglob
msis=("$release_dir"/*.msi)
[ ${#msis[@]} -eq 1 ] || fail "expected one MSI in $release_dir: make windows-release builds it"

work=$build_dir/installed-program-check
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

. "$here/prefix.sh"
/usr/lib/wine/wine64 msiexec /i "$(/usr/lib/wine/wine64 winepath -w "${msis[0]}")" /qn </dev/null
/usr/lib/wine/wineserver --wait
folder="$WINEPREFIX/drive_c/Program Files (x86)/Tarnix"
[ -f "$folder/tarnix.exe" ] || fail "the MSI did not install $folder/tarnix.exe"
cp "$folder/simulated-reader/MF1.dll" "$folder/MF1.dll"

started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  /usr/lib/wine/wineserver --kill 2>/dev/null || true
}
trap cleanup EXIT

Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" </dev/null &
started+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# Started from another folder than its own, as from the Start menu.
(cd "$work" && exec "$here/wine32.sh" 'C:\Program Files (x86)\Tarnix\tarnix.exe') \
  </dev/null >"$work/tarnix.out" 2>"$work/tarnix.err" &
started+=($!)

# Under qemu-i386 the program takes minutes to start.
window=$(timeout 900 xdotool search --sync --onlyvisible --name '^Tarnix V2$' | head -n 1) ||
  fail "no window titled Tarnix V2 was mapped (see $work/tarnix.err)"
echo "installed-program-check: the installed 32-bit program shows its window"

# The centre of cmdIDRead at 96 DPI: Frame3 at (288, 296), the button at
# (16, 16) inside it, 97 by 33 pixels.
xdotool mousemove --window "$window" 352 328 click 1
for _ in $(seq 600); do
  grep -q $'\a' "$work/tarnix.err" && break
  sleep 0.5
done
grep -q $'\a' "$work/tarnix.err" || fail "Read did not ring the simulated reader's bell (see $work/tarnix.err)"
echo "installed-program-check: Read on the installed 32-bit program beeped the simulated reader beside it"

# The installed console program, from outside as a script starts it: a read
# of the simulated reader's blank card, and its row in the card record named.
(cd "$work" && exec "$here/wine32.sh" 'C:\Program Files (x86)\Tarnix\tarnix-cli.exe' read \
  --record 'C:\card-record.csv') </dev/null >"$work/tarnix-cli.out" 2>"$work/tarnix-cli.err" ||
  fail "tarnix-cli.exe read failed (see $work/tarnix-cli.err)"
grep -q '^WG26 000,00000' "$work/tarnix-cli.out" || fail "tarnix-cli.exe read printed: $(cat "$work/tarnix-cli.out")"
grep -q ',read,WG26,0,0,,read,' "$WINEPREFIX/drive_c/card-record.csv" ||
  fail "tarnix-cli.exe recorded no read in C:\\card-record.csv"
echo "installed-program-check: the installed 32-bit tarnix-cli.exe read the card and recorded it"
