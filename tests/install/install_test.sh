#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what lands there, then runs the
# installed program on a virtual screen: tick the log, start and stop a call, quit with
# Beenden, and find the phone book and the month file in the XDG data folder.
set -euo pipefail
build="$1"
arbeit=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$arbeit"' EXIT
prefix="$arbeit/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
for datei in bin/kostometer share/kostometer/sounds/remind.wav share/kostometer/sounds/vfunk.wav \
             share/kostometer/sounds/freizeic.wav share/applications/kostometer.desktop \
             share/icons/hicolor/scalable/apps/kostometer.svg share/icons/hicolor/48x48/apps/kostometer.png; do
  [ -s "$prefix/$datei" ] || { echo "missing after install: $datei"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/kostometer.desktop" | grep -v "^.*hint:" || true
if desktop-file-validate "$prefix/share/applications/kostometer.desktop" | grep -q "error:"; then
  echo "desktop entry rejected"; exit 1
fi

anzeige=":$((200 + $$ % 500))"
Xvfb "$anzeige" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
sleep 1
export DISPLAY="$anzeige" XDG_CONFIG_HOME="$arbeit/config" XDG_DATA_HOME="$arbeit/data" XDG_RUNTIME_DIR="$arbeit/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
"$prefix/bin/kostometer" >"$arbeit/log" 2>&1 &
programm=$!
fenster=""
for _ in $(seq 50); do
  fenster=$(xdotool search --onlyvisible --name "Kostometer  V2.1" 2>/dev/null | head -n 1 || true)
  [ -n "$fenster" ] && break
  sleep 0.2
done
[ -n "$fenster" ] || { echo "the installed program shows no window"; cat "$arbeit/log"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$fenster")"
klick() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.4; }
klick 260 89    # Protokoll
klick 182 44    # Start
sleep 1.5
klick 286 44    # Stop
klick 426 28    # Beenden
for _ in $(seq 50); do kill -0 "$programm" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$programm" 2>/dev/null; then echo "Beenden did not end the program"; cat "$arbeit/log"; exit 1; fi

daten="$XDG_DATA_HOME/kostometer"
[ -f "$daten/kostometer.CST" ] || { echo "no phone book in $daten"; ls -la "$daten" || true; exit 1; }
monate=(Januar Februar März April Mai Juni Juli August September Oktober November Dezember)
monat="${monate[$(( 10#$(date +%m) - 1 ))]}.$(date +%y)"
[ -s "$daten/$monat" ] || { echo "no month file $monat in $daten"; ls -la "$daten"; cat "$arbeit/log"; exit 1; }
[ "$(wc -l < "$daten/$monat")" -eq 2 ] || { echo "expected heading and one entry"; cat "$daten/$monat"; exit 1; }
grep -q "Fenwo Kostometer" "$XDG_CONFIG_HOME/WIN.INI" || { echo "no settings written"; exit 1; }
[ ! -e "$prefix/bin/kostometer.CST" ] || { echo "the installed program wrote beside itself"; exit 1; }
# A machine without a sound server says so when the first sound is played; that is the
# only message the program may give here.
if grep -v "pa_context_connect() failed" "$arbeit/log" | grep -iE "error|cannot|failed"; then
  echo "the program reported errors"; exit 1
fi
echo "install test passed"
