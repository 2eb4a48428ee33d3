#!/usr/bin/env bash
# CPU use of the meter during a running call against the floor window with its idle
# 600 ms timer, on a virtual screen with empty settings and data folders.
#   bench/cpuvergleich.sh [build dir] [seconds]      (defaults: build-rel, 20)
# Measures each phase over the given seconds, after 2 s for the program to settle:
#   meter idle       the meter's window after start-up, no call
#   meter call       after a click on the Vormittagstarif/Fern cell (units of 11.5 s, so
#                    the unit sound plays) and on Start
#   floor idle       bench/boden/boden.cpp's window
#   floor clock      the same with KOSTO_BODEN_UHR: a running clock drawn each second
# and prints the clock ticks of /proc/PID/stat (utime+stime of all threads, also ended
# ones) and the nanoseconds on the CPU of /proc/PID/task/*/schedstat (running threads).
set -euo pipefail
bau="${1:-build-rel}"
dauer="${2:-20}"
for p in kostometer boden; do
  [ -x "$bau/$p" ] || { echo "no $bau/$p: build the targets kostometer and boden first" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "xdotool is missing" >&2; exit 1; }

arbeit=$(mktemp -d)
xvfb=""
programm=""
aufraeumen() {
  [ -n "$programm" ] && kill "$programm" 2>/dev/null && wait "$programm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$arbeit"
}
trap aufraeumen EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$arbeit/anzeige" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$arbeit/anzeige" ] && break
  sleep 0.05
done
[ -s "$arbeit/anzeige" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$arbeit/anzeige")" QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$arbeit/config" XDG_DATA_HOME="$arbeit/data" XDG_RUNTIME_DIR="$arbeit/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
tck=$(getconf CLK_TCK)

# utime+stime in ticks: the fields after the command name, which may hold blanks.
ticks() {
  local rest
  rest=$(sed 's/^.*) //' "/proc/$1/stat")
  set -- $rest
  echo $(( ${12} + ${13} ))
}
nanos() {
  local summe=0 t
  for t in /proc/"$1"/task/*/schedstat; do
    read -r ns _ < "$t" || continue
    summe=$((summe + ns))
  done
  echo "$summe"
}

starten() {  # program, window title; sets programm and fenster, X, Y
  "$1" >"$arbeit/log" 2>&1 &
  programm=$!
  fenster=""
  for _ in $(seq 100); do
    fenster=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1 || true)
    [ -n "$fenster" ] && break
    sleep 0.1
  done
  [ -n "$fenster" ] || { echo "no window of $1"; cat "$arbeit/log"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$fenster")"
}

messen() {  # name; prints ticks and ms, sets letzteticks, letztens
  sleep 2
  local t0 n0 t1 n1
  t0=$(ticks "$programm"); n0=$(nanos "$programm")
  sleep "$dauer"
  t1=$(ticks "$programm"); n1=$(nanos "$programm")
  letzteticks=$((t1 - t0))
  letztens=$((n1 - n0))
  awk -v n="$1" -v t="$letzteticks" -v hz="$tck" -v ns="$letztens" -v f="$(ls /proc/"$programm"/task | wc -l)" \
    'BEGIN { printf "%-12s %6d ticks (%7.1f ms)   %8.1f ms on the CPU   %d threads\n", n, t, t * 1000 / hz, ns / 1e6, f }'
}

echo "CPU over $dauer s per phase, $tck ticks per second"
starten "$bau/kostometer" "Kostometer  V2.1"
messen "meter idle"
leerticks=$letzteticks leerns=$letztens
# Row 4 (Vormittagstarif) of the grid at 8,132 with rows of 19 pixels; the last column
# (Fern) lies at 348..383 in Liberation Sans. Start lies at 132,8 with its size 101x73.
xdotool mousemove $((X + 365)) $((Y + 132 + 4 * 19 + 9)) click 1
sleep 0.3
xdotool mousemove $((X + 182)) $((Y + 44)) click 1
messen "meter call"
rufticks=$letzteticks rufns=$letztens
kill "$programm"; wait "$programm" 2>/dev/null || true; programm=""

starten "$bau/boden" "Kostometer Boden"
messen "floor idle"
bodenticks=$letzteticks bodenns=$letztens
kill "$programm"; wait "$programm" 2>/dev/null || true; programm=""

export KOSTO_BODEN_UHR=1
starten "$bau/boden" "Kostometer Boden"
unset KOSTO_BODEN_UHR
messen "floor clock"
uhrticks=$letzteticks uhrns=$letztens
kill "$programm"; wait "$programm" 2>/dev/null || true; programm=""

verhaeltnis() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "n/a (floor 0)" }'; }
echo "ratio meter call / floor idle: $(verhaeltnis "$rufticks" "$bodenticks") by ticks, $(verhaeltnis "$rufns" "$bodenns") by CPU ns"
echo "ratio meter call / floor clock (the floor drawing a running clock each second): $(verhaeltnis "$rufticks" "$uhrticks") by ticks, $(verhaeltnis "$rufns" "$uhrns") by CPU ns"
echo "ratio meter idle / floor idle: $(verhaeltnis "$leerticks" "$bodenticks") by ticks, $(verhaeltnis "$leerns" "$bodenns") by CPU ns"
