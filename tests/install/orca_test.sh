#!/usr/bin/env bash
# The meter with the real screen reader: Orca on a virtual screen with a session bus and an
# accessibility bus of its own, speaking German through speech-dispatcher into a silent
# output module. What Orca speaks is read from speech-dispatcher's log, which holds every
# message it is sent as it comes; the keys come from xdotool. Skipped (77) where Orca
# cannot run here.
#   orca_test.sh PROGRAM
set -euo pipefail
hier="$(cd "$(dirname "$0")" && pwd)"

fehlt() { echo "SKIP: $1"; exit 77; }
for werkzeug in orca speech-dispatcher dbus-run-session Xvfb xdotool; do
  command -v "$werkzeug" >/dev/null || fehlt "no $werkzeug (packages orca, speech-dispatcher, dbus, xvfb, xdotool)"
done
busstarter=/usr/libexec/at-spi-bus-launcher
[ -x "$busstarter" ] || fehlt "no $busstarter (package at-spi2-core)"
modul=$(ls /usr/lib/speech-dispatcher-modules/sd_generic /usr/lib/*/speech-dispatcher-modules/sd_generic 2>/dev/null | head -n 1 || true)
[ -n "$modul" ] || fehlt "no generic output module of speech-dispatcher"
python=/usr/bin/python3
[ -x "$python" ] || fehlt "no /usr/bin/python3, which Orca runs on"

if [ "${1:-}" != "--innen" ]; then
  exec dbus-run-session -- bash "$0" --innen "$1"
fi
programm="$2"
arbeit=$(mktemp -d -t kosto-orca.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; [ -n "${KOSTO_BEHALTEN:-}" ] || rm -rf "$arbeit"' EXIT

. "$hier/sitzung.sh"
sitzungstarten "$arbeit" "$busstarter"

# Everything of the run in private folders: settings, data, speech-dispatcher's socket.
export XDG_CONFIG_HOME="$arbeit/config" XDG_DATA_HOME="$arbeit/data" XDG_RUNTIME_DIR="$arbeit/run"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$arbeit/orca"
chmod 700 "$XDG_RUNTIME_DIR"

# A German locale of our own where the machine has none; Orca then speaks German.
export LANG=C.UTF-8 LANGUAGE=de
mkdir -p "$arbeit/locale"
if [ -d /usr/share/i18n/locales ] && localedef -i de_DE -f UTF-8 "$arbeit/locale/de_DE.UTF-8" >/dev/null 2>&1; then
  export LOCPATH="$arbeit/locale" LANG=de_DE.UTF-8
else
  echo "note: no German locale could be made (package locales); Orca speaks its own language"
fi

# The speech goes to a module that says nothing; the log at level 5 keeps each message.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<KONF
LogLevel 5
LogDir "$arbeit"
AudioOutputMethod "libao"
AddModule "stumm" "$(basename "$modul")" "$XDG_CONFIG_HOME/speech-dispatcher/stumm.conf"
DefaultModule stumm
DefaultLanguage "de"
KONF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/stumm.conf" <<KONF
GenericExecuteSynth "true"
AddVoice "de" "MALE1" "de"
KONF
cat >"$arbeit/orca/user-settings.conf" <<KONF
{"general": {"enableSpeech": true, "enableKeyEcho": false},
 "profiles": {"default": {"profile": ["Default", "default"]}}, "pronunciations": {}, "keybindings": {}}
KONF

orca --user-prefs "$arbeit/orca" --debug-file "$arbeit/orca.debug" >"$arbeit/orca.log" 2>&1 &
export KOSTO_PROGRAMM="$programm" KOSTO_GESPROCHEN="$arbeit/speech-dispatcher.log" \
       KOSTO_PROGRAMMLOG="$arbeit/programm.log"
set +e
timeout 80 "$python" "$hier/orca_hoeren.py"
ergebnis=$?
set -e
if [ "$ergebnis" -ne 0 ] && [ "$ergebnis" -ne 77 ]; then
  echo "--- the program's output"; cat "$arbeit/programm.log" 2>/dev/null || true
  echo "--- Orca's output"; tail -n 20 "$arbeit/orca.log" || true
fi
exit "$ergebnis"
