#!/bin/sh
# Runs a command as on a desktop where a screen reader runs: on a private X
# server, in a D-Bus session of its own with the accessibility bus started,
# so that the programs it starts show their accessible objects to AT-SPI
# clients, as they show them to Orca.
#   run_with_screen_reader_bus.sh COMMAND [ARGUMENT...]
set -e
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
# The bus launcher ends with the session; its output is not the test's.
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -noreset -nolisten tcp" \
  dbus-run-session -- sh -c '/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
exec "$@"' sh "$@"
