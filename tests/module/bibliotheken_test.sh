#!/usr/bin/env bash
# The program's own file needs neither Qt Charts nor OpenGL, the print support, the
# sound server's client library or Qt Serial Port, directly or through another library;
# the windows module needs the first ones, the sound module the sound server's library
# and neither Qt Multimedia nor Qt Network (which Qt Multimedia would bring). The modem
# module opens the port on a descriptor of its own and needs no Qt Serial Port, which
# would take lock files of its own. The icons are drawn at build time: nothing needs Qt's
# SVG renderer.
#   bibliotheken_test.sh PROGRAM WINDOWS_MODULE SOUND_MODULE MODEM_MODULE
set -euo pipefail
programm="$1" fenster="$2" ton="$3" modem="$4"
aufgeschoben='lib(Qt6(Charts|OpenGL|OpenGLWidgets|PrintSupport|Multimedia|SerialPort|Svg)|pulse)\.so'
fehler=0
if readelf -d "$programm" | grep -E "NEEDED.*$aufgeschoben"; then echo "$programm needs them itself"; fehler=1; fi
if ldd "$programm" | grep -E "$aufgeschoben"; then echo "$programm loads them at start"; fehler=1; fi
for b in libQt6Charts libQt6PrintSupport; do
  readelf -d "$fenster" | grep -q "NEEDED.*\[$b\.so" || { echo "$fenster does not need $b"; fehler=1; }
done
readelf -d "$ton" | grep -q "NEEDED.*\[libpulse\.so" || { echo "$ton does not need libpulse"; fehler=1; }
if ldd "$ton" | grep -E "libQt6(Multimedia|Network)\.so"; then echo "$ton loads Qt Multimedia or Qt Network"; fehler=1; fi
if ldd "$modem" | grep -q "libQt6SerialPort\.so"; then echo "$modem loads libQt6SerialPort"; fehler=1; fi
for m in "$fenster" "$ton" "$modem"; do
  if readelf -d "$m" | grep -q "NEEDED.*\[libQt6Svg\.so"; then echo "$m needs libQt6Svg"; fehler=1; fi
done
# Only the entry leaves a module.
for m in "$fenster:kostometer_fenster" "$ton:kostometer_ton" "$modem:kostometer_modem"; do
  datei="${m%%:*}" eintrag="${m##*:}"
  exportiert=$(nm -D --defined-only "$datei" | awk '$2 ~ /^[TDBRVW]$/ { print $3 }' | grep -v '^_' || true)
  [ "$exportiert" = "$eintrag" ] || { echo "$datei exports: $exportiert"; fehler=1; }
done
exit "$fehler"
