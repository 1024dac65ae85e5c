#!/bin/bash
# Runs a test program as a screen reader's desktop would: on a virtual X
# screen of its own (tests/xscreen.sh), in a D-Bus session of its own with
# the accessibility bus of at-spi2-core started and Qt's AT-SPI bridge
# switched on, so that Qt sends its accessibility events. The bus's socket
# goes into a runtime folder of the run's own. Exit 77 (skipped) when a part
# is missing.
# Usage: tests/atspi_session.sh PROGRAM [ARGS...]
for tool in dbus-run-session dbus-send; do
  command -v "$tool" >/dev/null || { echo "no $tool" >&2; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "no at-spi2-core" >&2; exit 77; }
runtime=$(mktemp -d "${TMPDIR:-/tmp}/atspi.XXXXXX") || exit 1
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
bash "$(dirname "$0")/xscreen.sh" dbus-run-session -- sh -c \
  'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null && exec "$@"' \
  sh "$@"
