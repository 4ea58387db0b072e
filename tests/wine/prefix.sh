# Sourced by the scripts that run Windows programs under Wine: the prefix
# named by WINEPREFIX, for the Windows version that TARNIX_WINDOWS_VERSION
# names (win10 unless set; win7 for the oldest Windows the program runs on).
# Each version has a prefix of its own beside the named one, made at first
# use by the native 64-bit Wine and set to report that version.
windows_version=${TARNIX_WINDOWS_VERSION:-win10}
case "$WINEPREFIX" in
  *"-$windows_version") ;;
  *) WINEPREFIX="$WINEPREFIX-$windows_version" ;;
esac
export WINEPREFIX
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  /usr/lib/wine/wine64 wineboot --init </dev/null
  /usr/lib/wine/wine64 winecfg /v "$windows_version" </dev/null
  /usr/lib/wine/wineserver --wait
fi
# Wine's own fonts (Debian's fonts-wine), where Windows keeps its fonts: the
# window's designed face, MS Sans Serif, is among them, as on Windows, and
# Wine takes it before any font of the machine's. Debian's Wine does not
# look for them where the package puts them, and would fall back to
# whatever sans face the machine has, so that what the window's tests
# measure would depend on what else is installed.
wine_fonts=/usr/share/wine/fonts
if [ ! -f "$wine_fonts/ms_sans_serif.ttf" ]; then
  echo "prefix.sh: Wine's own fonts are missing from $wine_fonts: install fonts-wine (make windows-deps)" >&2
  exit 1
fi
if [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/ms_sans_serif.ttf" ]; then
  cp "$wine_fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/"
fi
