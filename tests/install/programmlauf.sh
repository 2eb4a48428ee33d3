# Works an installed program on a virtual screen as a user does: tick the log, start and
# stop a call, open the viewer and its analysis, quit with Beenden. Then checks what the run left behind: the phone book
# and the month file in the XDG data folder, the settings in WIN.INI, nothing beside the
# program, its sounds taken from the installed sound folder, and no error message.
# Sourced by the install and the package test; the caller's EXIT trap ends the jobs.
#   programmlauf PROGRAM SOUND_FOLDER WORK_FOLDER

programmlauf() {
  local programm="$1" tonordner="$2" arbeit="$3"
  local log="$arbeit/log" fenster="" nummer="" X Y WIDTH HEIGHT SCREEN WINDOW

  # Xvfb picks a free display itself and names it once it accepts clients, so tests
  # that run at the same time never share a screen.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$arbeit/anzeige" >/dev/null 2>&1 &
  local xvfb=$!
  for _ in $(seq 100); do
    nummer=$(cat "$arbeit/anzeige" 2>/dev/null || true)
    [ -n "$nummer" ] && break
    sleep 0.1
  done
  [ -n "$nummer" ] || { echo "Xvfb did not start"; return 1; }

  # The sound output names every sound file it reads.
  (
    export DISPLAY=":$nummer" XDG_CONFIG_HOME="$arbeit/config" XDG_DATA_HOME="$arbeit/data" \
           XDG_RUNTIME_DIR="$arbeit/run" QT_LOGGING_RULES="kostometer.ton.debug=true"
    unset QT_QPA_PLATFORM
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    exec "$programm" >"$log" 2>&1
  ) &
  local prozess=$!
  export DISPLAY=":$nummer"
  # The first visible window whose title matches, within 10 s; empty when none comes.
  fenstersuchen() {
    local w=""
    for _ in $(seq 50); do
      w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
      [ -n "$w" ] && break
      sleep 0.2
    done
    echo "$w"
  }
  fenster=$(fenstersuchen "^Kostometer ")
  [ -n "$fenster" ] || { echo "the program shows no window"; cat "$log"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$fenster")"
  klick() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.4; }
  # Protokoll is ticked at the first start, so the call below is logged.
  klick 182 44    # Start
  sleep 1.5
  klick 286 44    # Stop
  # The analysis comes with the windows module: Qt Charts and the print support are not
  # loaded before it opens, and the module is found where the program was installed.
  if grep -qE "libQt6(Charts|PrintSupport)" "/proc/$prozess/maps"; then
    echo "the libraries of the analysis are loaded at start"; return 1
  fi
  klick 354 28    # the viewer
  local ansicht auswertung
  ansicht=$(fenstersuchen "^Protokoll$")
  [ -n "$ansicht" ] || { echo "the viewer did not open"; cat "$log"; return 1; }
  (
    eval "$(xdotool getwindowgeometry --shell "$ansicht")"
    # Into the list, then the button's key: the buttons' places follow the window's size.
    xdotool mousemove $((X + 200)) $((Y + 120)) click 1
    sleep 0.3
    xdotool key alt+a   # Auswertung …
  )
  auswertung=$(fenstersuchen "^Auswertung$")
  [ -n "$auswertung" ] || { echo "the analysis did not open"; cat "$log"; return 1; }
  grep -q "libQt6Charts" "/proc/$prozess/maps" || { echo "the analysis runs without Qt Charts"; return 1; }
  for w in "$auswertung" "$ansicht"; do
    # The key goes to the window in question: a slow build may not have moved the focus
    # to a window that has just been mapped.
    xdotool windowfocus --sync "$w" 2>/dev/null || true
    xdotool key Escape
    for _ in $(seq 30); do
      xdotool search --onlyvisible --name "^(Auswertung|Protokoll)$" 2>/dev/null | grep -qx "$w" || break
      sleep 0.1
    done
    if xdotool search --onlyvisible --name "^(Auswertung|Protokoll)$" 2>/dev/null | grep -qx "$w"; then
      echo "Escape did not close a window"; return 1
    fi
  done
  klick 426 28    # Beenden
  for _ in $(seq 50); do kill -0 "$prozess" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$prozess" 2>/dev/null; then echo "Beenden did not end the program"; cat "$log"; return 1; fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true

  local daten="$arbeit/data/kostometer"
  [ -f "$daten/kostometer.CST" ] || { echo "no phone book in $daten"; ls -la "$daten" || true; return 1; }
  local monate=(Januar Februar März April Mai Juni Juli August September Oktober November Dezember)
  local monat="${monate[$(( 10#$(date +%m) - 1 ))]}.$(date +%y)"
  [ -s "$daten/$monat" ] || { echo "no month file $monat in $daten"; ls -la "$daten"; cat "$log"; return 1; }
  [ "$(wc -l < "$daten/$monat")" -eq 2 ] || { echo "expected heading and one entry"; cat "$daten/$monat"; return 1; }
  grep -q "Fenwo Kostometer" "$arbeit/config/WIN.INI" || { echo "no settings written"; return 1; }
  [ ! -e "$(dirname "$programm")/kostometer.CST" ] || { echo "the program wrote beside itself"; return 1; }

  # Start plays the sound of the first charge unit; it must come from the installed
  # folder and decode.
  if ! grep -qF "kostometer.ton: gelesen: $tonordner/" "$log"; then
    echo "no sound loaded from $tonordner"; cat "$log"; return 1
  fi
  # A machine without a sound server says so when the first sound is played; that is the
  # only complaint the program may make.
  if grep -v "pa_context_connect() failed" "$log" | grep -iE "error|cannot|failed"; then
    echo "the program reported errors"; return 1
  fi
  return 0
}
