#!/usr/bin/env bash
# The running meter read through the AT-SPI accessibility bus, as a screen reader reads it:
# on a virtual screen, with its own session bus and accessibility bus. Skipped (77) where
# the machine lacks one of them.
#   bildschirmleser_test.sh PROGRAM
set -euo pipefail
programm="$1"
hier="$(cd "$(dirname "$0")" && pwd)"

fehlt() { echo "SKIP: $1"; exit 77; }
command -v dbus-run-session >/dev/null || fehlt "no dbus-run-session (package dbus)"
command -v Xvfb >/dev/null || fehlt "no Xvfb (package xvfb)"
busstarter=/usr/libexec/at-spi-bus-launcher
[ -x "$busstarter" ] || fehlt "no $busstarter (package at-spi2-core)"
# The system's Python, which the Debian package extends; a python3 of the user's may lack it.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3 || true)
[ -n "$python" ] && "$python" -c 'import pyatspi' 2>/dev/null || fehlt "no pyatspi (package python3-pyatspi)"

if [ "${1:-}" != "--innen" ]; then
  exec dbus-run-session -- bash "$0" --innen "$programm"
fi
programm="$2"
arbeit=$(mktemp -d)
meter=""
# The meter saves its settings and phone book into the folder when it is told to end, so
# the folder goes only after it has ended; removed beside it, it would not be empty yet.
trap 'kill $(jobs -p) 2>/dev/null || true; [ -z "$meter" ] || wait "$meter" 2>/dev/null || true; rm -rf "$arbeit"' EXIT

. "$hier/sitzung.sh"
sitzungstarten "$arbeit" "$busstarter"

# The reader starts a call through the program's remote control, which needs the same folders.
export XDG_CONFIG_HOME="$arbeit/config" XDG_DATA_HOME="$arbeit/data" XDG_RUNTIME_DIR="$arbeit/run" \
       KOSTO_PROGRAMM="$programm"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$programm" >"$arbeit/log" 2>&1 &
meter=$!
if ! timeout 60 "$python" "$hier/bildschirmleser.py"; then
  cat "$arbeit/log"
  exit 1
fi
