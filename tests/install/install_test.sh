#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what lands there, then runs the
# installed program on a virtual screen: tick the log, start and stop a call, quit with
# Beenden, and find the phone book and the month file in the XDG data folder; then the
# command line: the grid without a display, and a call started, asked and stopped remotely.
set -euo pipefail
build="$1"
arbeit=$(realpath "$(mktemp -d)")
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$arbeit"' EXIT
prefix="$arbeit/prefix"
source "$(dirname "${BASH_SOURCE[0]}")/programmlauf.sh"
source "$(dirname "${BASH_SOURCE[0]}")/fernlauf.sh"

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

programmlauf "$prefix/bin/kostometer" "$prefix/share/kostometer/sounds" "$arbeit"
fernlauf "$prefix/bin/kostometer" "$arbeit"
for beispiel in kostometer-aufruf ppp/ip-up.d/kostometer ppp/ip-down.d/kostometer \
                NetworkManager/dispatcher.d/90-kostometer; do
  [ -s "$prefix/share/doc/kostometer/examples/$beispiel" ] || { echo "missing after install: examples/$beispiel"; exit 1; }
  [ -x "$prefix/share/doc/kostometer/examples/$beispiel" ] || { echo "not executable after install: examples/$beispiel"; exit 1; }
done
# The sample price list of three invented providers, as the installed program imports it.
mkdir -p "$arbeit/anbieter"
"$prefix/bin/kostometer" --datenordner "$arbeit/anbieter" \
  --anbieter-einlesen "$prefix/share/doc/kostometer/examples/anbieter-beispiel.csv" | grep -q "^Eingelesen: 3 Anbieter" ||
  { echo "the sample price list does not import after install"; exit 1; }
echo "install test passed"
