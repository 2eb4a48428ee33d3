#!/usr/bin/env bash
# The desktop's end of the running program: SIGTERM to the meter with a call running
# logs the call and writes the settings and the phone book, as Beenden does; a second
# SIGTERM during a stuck end ends it at once.
set -euo pipefail
programm="$1"
arbeit=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$arbeit"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$arbeit/config" XDG_DATA_HOME="$arbeit/data" XDG_RUNTIME_DIR="$arbeit/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
printf '[Fenwo Kostometer]\r\nProtokoll=1\r\n' > "$XDG_CONFIG_HOME/WIN.INI"

source "$(dirname "$0")/meterlauf.sh"
meterlaufen "$programm" "$arbeit/log"
kill -TERM "$meter"
for _ in $(seq 100); do kill -0 "$meter" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$meter" 2>/dev/null; then echo "SIGTERM did not end the program"; cat "$arbeit/log"; exit 1; fi
wait "$meter" || true

daten="$XDG_DATA_HOME/kostometer"
monate=(Januar Februar März April Mai Juni Juli August September Oktober November Dezember)
monat="${monate[$(( 10#$(date +%m) - 1 ))]}.$(date +%y)"
[ "$(grep -c MODEM "$daten/$monat" 2>/dev/null)" = 1 ] || { echo "the running call was not logged"; ls -la "$daten"; cat "$arbeit/log"; exit 1; }
grep -q "^Protokoll=1" "$XDG_CONFIG_HOME/WIN.INI" && grep -q "^letze Zeit=" "$XDG_CONFIG_HOME/WIN.INI" \
  || { echo "the settings were not written"; cat "$XDG_CONFIG_HOME/WIN.INI"; exit 1; }
[ -f "$daten/kostometer.CST" ] || { echo "the phone book was not written"; exit 1; }
echo "signal test passed"
