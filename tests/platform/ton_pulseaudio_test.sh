#!/usr/bin/env bash
# The meter's sounds reach a real sound server: a PulseAudio of the test's own with a null
# sink, whose monitor is recorded while a call starts through the remote control and runs
# into its first unit. Skipped (77) where PulseAudio or its tools are not installed.
#   ton_pulseaudio_test.sh PROGRAM
set -euo pipefail
programm="$1"
fehlt() { echo "SKIP: $1"; exit 77; }
command -v pulseaudio >/dev/null || fehlt "no pulseaudio (package pulseaudio)"
command -v parec >/dev/null && command -v pactl >/dev/null || fehlt "no parec or pactl (package pulseaudio-utils)"

arbeit=$(mktemp -d)
server="" meter="" aufnahme=""
# Each process is waited for before the folder it writes into goes.
aufraeumen() {
  for p in $aufnahme $meter $server; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$arbeit"
}
trap aufraeumen EXIT
export HOME="$arbeit/home" XDG_CONFIG_HOME="$arbeit/config" XDG_DATA_HOME="$arbeit/data" \
       XDG_RUNTIME_DIR="$arbeit/run" PULSE_RUNTIME_PATH="$arbeit/pulse" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$PULSE_RUNTIME_PATH"
chmod 700 "$XDG_RUNTIME_DIR" "$PULSE_RUNTIME_PATH"
export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"

pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  --load="module-native-protocol-unix socket=$PULSE_RUNTIME_PATH/native auth-anonymous=1" \
  --load="module-null-sink sink_name=stumm" >"$arbeit/pulse.log" 2>&1 &
server=$!
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fehlt "PulseAudio did not start: $(cat "$arbeit/pulse.log")"
pactl set-default-sink stumm
# A null sink's monitor gives silence while nothing plays, once the sink runs; a recording
# begun before that stays empty, so it is begun again until silence comes in.
for _ in $(seq 20); do
  parec -d stumm.monitor --raw --format=s16le --rate=22050 --channels=1 >"$arbeit/aufnahme.raw" &
  aufnahme=$!
  for _ in $(seq 5); do [ -s "$arbeit/aufnahme.raw" ] && break; sleep 0.1; done
  [ -s "$arbeit/aufnahme.raw" ] && break
  kill "$aufnahme"; wait "$aufnahme" 2>/dev/null || true; aufnahme=""
done
[ -n "$aufnahme" ] || fehlt "the null sink of PulseAudio records nothing"

QT_LOGGING_RULES="kostometer.ton.debug=true" "$programm" >"$arbeit/log" 2>&1 &
meter=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/kostometer.sock" ] && break; sleep 0.1; done
"$programm" --start >/dev/null || { echo "no remote start"; cat "$arbeit/log"; exit 1; }

# The loudest sample recorded so far; the start's chirp is at 40 % of full scale.
spitze() {
  python3 -c 'import sys, array
b = open(sys.argv[1], "rb").read(); a = array.array("h"); a.frombytes(b[:len(b) // 2 * 2])
print(max(map(abs, a), default=0))' "$arbeit/aufnahme.raw"
}
gehoert=0
for _ in $(seq 100); do
  gehoert=$(spitze)
  [ "$gehoert" -gt 8000 ] && break
  sleep 0.1
done
"$programm" --stop >/dev/null || true
if [ "$gehoert" -le 8000 ]; then
  echo "nothing audible reached the sound server (loudest sample $gehoert)"; cat "$arbeit/log"; exit 1
fi
grep -q "kostometer.ton: gelesen: .*/vfunk.wav" "$arbeit/log" || { echo "vfunk.wav was not read"; cat "$arbeit/log"; exit 1; }
echo "sound test passed: loudest sample $gehoert"
