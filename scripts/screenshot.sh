#!/usr/bin/env bash
# Shows the meter on a virtual screen, types a duration, picks a grid cell and takes a
# screenshot of the window:  scripts/screenshot.sh [program] [output.png]
set -euo pipefail
programm="${1:-build/kostometer}"
bild="${2:-docs/kostometer.png}"
anzeige=":$((90 + RANDOM % 9))"
arbeit=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$arbeit"' EXIT

Xvfb "$anzeige" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
sleep 1
export DISPLAY="$anzeige" XDG_CONFIG_HOME="$arbeit/config" XDG_DATA_HOME="$arbeit/data" XDG_RUNTIME_DIR="$arbeit/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$programm" >"$arbeit/log" 2>&1 &
fenster=""
for _ in $(seq 50); do
  fenster=$(xdotool search --onlyvisible --name "Kostometer  V2.1" 2>/dev/null | head -n 1 || true)
  [ -n "$fenster" ] && break
  sleep 0.2
done
[ -n "$fenster" ] || { echo "no window"; cat "$arbeit/log"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$fenster")"
# The duration field lies at 12,28; the Freizeittarif/City cell is row 3, column 5 of
# the grid at 8,160, whose rows are 19 pixels high in Liberation Sans and whose amount
# columns share the grid's width.
xdotool mousemove $((X + 60)) $((Y + 48)) click --repeat 3 1
xdotool type --delay 50 "5:30"
sleep 0.5
xdotool mousemove $((X + 8 + 298)) $((Y + 160 + 3 * 19 + 9)) click 1
sleep 0.5
mkdir -p "$(dirname "$bild")"
import -window root -crop "$((WIDTH + 20))x$((HEIGHT + 20))+$((X - 10))+$((Y - 10))" "$bild"
echo "$bild"
