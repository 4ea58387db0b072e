#!/bin/sh
# Runs a program on a private X server of the given DPI, as a desktop scaled
# to it shows it: both the screen's size in millimetres and the Xft.dpi
# setting desktops publish say that DPI.
#   run_at_dpi.sh DPI PROGRAM [ARGUMENT...]
set -e
dpi=$1
shift
exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -dpi $dpi -noreset -nolisten tcp" \
  sh -c 'echo "Xft.dpi: $0" | xrdb -nocpp -merge - && exec "$@"' "$dpi" "$@"
