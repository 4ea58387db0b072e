#!/bin/sh
# Runs a 64-bit Windows program under wine64, in the prefix of WINEPREFIX for
# the Windows version TARNIX_WINDOWS_VERSION names (see prefix.sh).
set -e
. "$(dirname "$0")/prefix.sh"
exec /usr/lib/wine/wine64 "$@"
