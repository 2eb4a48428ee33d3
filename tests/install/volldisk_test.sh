#!/usr/bin/env bash
# The log on a full disk, end to end: the running meter's data folder on a 64 KiB tmpfs,
# the disk filled before a stop, then space freed and two more calls. The month file must
# hold whole lines only, with running totals that add up; the entry the full disk refused
# is shown to the user, not written. Needs the right to mount (root);
# skipped (77) where there is none.
set -euo pipefail
programm="$1"
arbeit=$(mktemp -d)
platte="$arbeit/platte"
mkdir -p "$platte"
if ! mount -t tmpfs -o size=64k tmpfs "$platte" 2>/dev/null; then
  rm -rf "$arbeit"
  echo "cannot mount a tmpfs here: skipped"
  exit 77
fi
aufraeumen() {
  kill $(jobs -p) 2>/dev/null || true
  wait 2>/dev/null || true
  umount "$platte" 2>/dev/null || true
  rm -rf "$arbeit"
}
trap aufraeumen EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$arbeit/config" XDG_DATA_HOME="$arbeit/data" XDG_RUNTIME_DIR="$arbeit/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
printf '[Fenwo Kostometer]\r\nProtokoll=1\r\n' > "$XDG_CONFIG_HOME/WIN.INI"

monate=(Januar Februar März April Mai Juni Juli August September Oktober November Dezember)
monat="$platte/${monate[$(( 10#$(date +%m) - 1 ))]}.$(date +%y)"
# A month file that ends a few bytes short of a 4 KiB page, so the next entry needs a new
# page of the full disk: tmpfs fills by pages.
python3 - "$monat" <<'ANLAGE'
import sys
kopf = b'Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n'
zeilen, summe = [], 0.0
for i in range(60):
    summe = round(summe + 0.12, 2)
    zeilen.append(b'01.Jan.2026  10:00:00  10:01:00  00:01:00  0.12  %.2f  Eintrag' % summe)
inhalt = kopf + b''.join(z + b'\r\n' for z in zeilen)
rest = 4096 - 12 - len(inhalt)
zeilen[-1] += b'x' * rest
open(sys.argv[1], 'wb').write(kopf + b''.join(z + b'\r\n' for z in zeilen))
ANLAGE
vorher=$(wc -l < "$monat")

"$programm" --datenordner "$platte" >"$arbeit/log" 2>&1 &
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/kostometer.sock" ] && break; sleep 0.1; done
anruf() {
  "$programm" --start >/dev/null
  sleep 1.2
  "$programm" --stop >/dev/null
}
dd if=/dev/zero of="$platte/fuellung" bs=1k 2>/dev/null || true   # the disk is full now
anruf
rm -f "$platte/fuellung"
anruf
anruf

[ -f "$monat" ] || { echo "no month file"; ls -la "$platte"; cat "$arbeit/log"; exit 1; }
python3 - "$monat" "$vorher" <<'PRUEFUNG'
import sys
daten = open(sys.argv[1], 'rb').read()
assert daten.endswith(b'\r\n'), 'the file ends in a half line'
zeilen = daten.split(b'\r\n')[:-1]
assert zeilen[0].startswith(b'Datum(Ende)'), 'no heading'
summe = 0.0
for z in zeilen[1:]:
    felder = z.split()
    assert len(felder) >= 6 and z[13:21].count(b':') == 2, 'not a whole entry line: %r' % z
    kosten = 0.0 if felder[4] == b'unb.' else float(felder[4].replace(b',', b'.'))
    summe = round(summe + kosten, 2)
    assert float(felder[5]) == summe, 'total %r, expected %.2f' % (felder[5], summe)
neu = len(zeilen) - int(sys.argv[2])
assert neu == 2, 'expected the two calls after the space was freed, got %d new lines' % neu
print('volldisk test passed:', len(zeilen) - 1, 'calls, total', summe)
PRUEFUNG
