#!/usr/bin/env bash
# SIGTERM to the running meter whose WIN.INI and phone book cannot be written (FIFOs in
# their places, which a writer that opened them would wait on for ever): the failures
# go to stderr, and the program ends by itself within five seconds, as a service manager
# or the desktop's session expects.
set -euo pipefail
programm="$1"
arbeit=$(mktemp -d)
trap 'kill -KILL $(jobs -p) 2>/dev/null || true; rm -rf "$arbeit"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$arbeit/config" XDG_DATA_HOME="$arbeit/data" XDG_RUNTIME_DIR="$arbeit/run"
daten="$XDG_DATA_HOME/kostometer"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$daten" && chmod 700 "$XDG_RUNTIME_DIR"
mkfifo "$XDG_CONFIG_HOME/WIN.INI" "$daten/kostometer.CST"

source "$(dirname "$0")/meterlauf.sh"
meterlaufen "$programm" "$arbeit/log"
kill -TERM "$meter"
beginn=$(date +%s%N)
for _ in $(seq 50); do kill -0 "$meter" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$meter" 2>/dev/null; then
  echo "SIGTERM with files that cannot be written did not end the program within 5 s"; cat "$arbeit/log"; exit 1
fi
status=0
wait "$meter" || status=$?
[ "$status" = 0 ] || { echo "ended with status $status"; cat "$arbeit/log"; exit 1; }
echo "ended $(( ($(date +%s%N) - beginn) / 1000000 )) ms after SIGTERM"

grep -q "^kostometer: Kann nicht nach $XDG_CONFIG_HOME/WIN.INI schreiben" "$arbeit/log" \
  || { echo "the settings' failure was not told on stderr"; cat "$arbeit/log"; exit 1; }
grep -q "^kostometer: Kann nicht nach $daten/kostometer.CST schreiben" "$arbeit/log" \
  || { echo "the phone book's failure was not told on stderr"; cat "$arbeit/log"; exit 1; }
[ -p "$XDG_CONFIG_HOME/WIN.INI" ] && [ -p "$daten/kostometer.CST" ] || { echo "a FIFO was replaced"; exit 1; }
echo "signal test with unwritable files passed"
