# A desktop session of a test's own, sourced by the screen reader tests inside their own
# session bus: a virtual screen (DISPLAY set) and the accessibility bus. Each step that
# fails calls the test's fehlt (a skip with its reason).
#   sitzungstarten WORK_FOLDER AT_SPI_BUS_LAUNCHER
sitzungstarten() {
  local arbeit="$1" busstarter="$2" nummer=""
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$arbeit/anzeige" >/dev/null 2>&1 &
  for _ in $(seq 100); do
    nummer=$(cat "$arbeit/anzeige" 2>/dev/null || true)
    [ -n "$nummer" ] && break
    sleep 0.1
  done
  [ -n "$nummer" ] || fehlt "Xvfb did not start"
  export DISPLAY=":$nummer"

  "$busstarter" --launch-immediately >"$arbeit/bus.log" 2>&1 &
  for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
  done
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 \
    || fehlt "the accessibility bus did not start: $(cat "$arbeit/bus.log")"
}
