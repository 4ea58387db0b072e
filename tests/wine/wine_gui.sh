#!/bin/sh
# Runs a Windows program that shows windows: under the Wine command given
# (wine64.sh, or wine32.sh), in the prefix of WINEPREFIX for the Windows
# version TARNIX_WINDOWS_VERSION names (see prefix.sh), with its desktop set
# to DPI pixels per inch, on an X server of its own.
#   wine_gui.sh DPI WINE PROGRAM [ARGUMENT...]
set -e
dpi=$1
wine=$2
shift 2

# Wine reads the desktop's DPI from the prefix's registry when a program
# starts; waiting for the server to end writes the setting out first.
. "$(dirname "$0")/prefix.sh"
/usr/lib/wine/wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
# The X server has no window manager. Wine would wait two seconds for one to
# acknowledge each window closed; windows Wine manages itself close at once.
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
/usr/lib/wine/wineserver --wait

exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -noreset -nolisten tcp" "$wine" "$@"
