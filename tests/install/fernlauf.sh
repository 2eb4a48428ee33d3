# The installed program on the command line: the grid with no display at all, then
# --start (which opens the meter itself on a virtual screen), --status and --stop, and
# the one logged call they leave in the month file with the MODEM mark.
# Sourced by the install test; the caller's EXIT trap ends its jobs.
#   fernlauf PROGRAM WORK_FOLDER

fernlauf() {
  local programm="$1" arbeit="$2/fern" nummer="" ausgabe meter=""
  mkdir -p "$arbeit/config" "$arbeit/data" "$arbeit/run"
  chmod 700 "$arbeit/run"
  printf '[Fenwo Kostometer]\r\nProtokoll=1\r\n' >"$arbeit/config/WIN.INI"
  local ohne=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
              XDG_CONFIG_HOME="$arbeit/config" XDG_DATA_HOME="$arbeit/data" XDG_RUNTIME_DIR="$arbeit/run")

  ausgabe=$("${ohne[@]}" "$programm" --kosten 5:30) || { echo "--kosten failed: $ausgabe"; return 1; }
  if ! grep -q '^Kostenvergleich ' <<<"$ausgabe" || ! grep -q -- '-->' <<<"$ausgabe" \
     || [ "$(wc -l <<<"$ausgabe")" -ne 8 ]; then
    echo "--kosten 5:30 printed no grid:"; echo "$ausgabe"; return 1
  fi
  if ausgabe=$("${ohne[@]}" "$programm" --status); then echo "--status without a meter succeeded"; return 1; fi
  [ "$ausgabe" = "Kein Kostometer läuft." ] || { echo "--status without a meter: $ausgabe"; return 1; }

  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$arbeit/anzeige" >/dev/null 2>&1 &
  local xvfb=$!
  for _ in $(seq 100); do
    nummer=$(cat "$arbeit/anzeige" 2>/dev/null || true)
    [ -n "$nummer" ] && break
    sleep 0.1
  done
  [ -n "$nummer" ] || { echo "Xvfb did not start"; return 1; }
  local mit=("${ohne[@]}" DISPLAY=":$nummer")

  # The meter that --start opened is nobody's child here; it is found by its program file.
  ende() {
    for p in /proc/[0-9]*; do
      [ "$(readlink "$p/exe" 2>/dev/null)" = "$(readlink -f "$programm")" ] && kill "${p#/proc/}" 2>/dev/null
    done
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  }
  local fehler=""
  if ! ausgabe=$("${mit[@]}" "$programm" --start); then
    fehler="--start failed: $ausgabe"
  elif [[ "$ausgabe" != "Gespräch läuft seit 0:00"* ]]; then
    fehler="--start: $ausgabe"
  else
    sleep 2.2
    ausgabe=$("${mit[@]}" "$programm" --status) || fehler="--status failed: $ausgabe"
    [ -n "$fehler" ] || grep -qE '^Gespräch läuft seit 0:0[1-9]' <<<"$ausgabe" || fehler="--status: $ausgabe"
    if [ -z "$fehler" ]; then
      ausgabe=$("${mit[@]}" "$programm" --stop) || fehler="--stop failed: $ausgabe"
      [ -n "$fehler" ] || grep -qE '^Kein Gespräch \(zuletzt 0:0[1-9]' <<<"$ausgabe" || fehler="--stop: $ausgabe"
    fi
  fi
  ende
  [ -z "$fehler" ] || { echo "$fehler"; return 1; }

  local monate=(Januar Februar März April Mai Juni Juli August September Oktober November Dezember)
  local monat="$arbeit/data/kostometer/${monate[$(( 10#$(date +%m) - 1 ))]}.$(date +%y)"
  [ -s "$monat" ] || { echo "no month file $monat"; ls -la "$arbeit/data/kostometer" || true; return 1; }
  [ "$(wc -l <"$monat")" -eq 2 ] || { echo "expected heading and one entry"; cat "$monat"; return 1; }
  grep -q "MODEM" "$monat" || { echo "the remote call lacks the MODEM mark"; cat "$monat"; return 1; }
  return 0
}
