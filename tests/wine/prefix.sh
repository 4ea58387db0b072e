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
