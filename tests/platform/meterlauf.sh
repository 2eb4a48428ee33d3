# Shared by the signal tests: the meter started in the background with its output in a
# log, a call begun through the remote control, and a moment of it run; $meter is the
# meter's process.  meterlaufen PROGRAMM LOG
meterlaufen() {
  "$1" >"$2" 2>&1 &
  meter=$!
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/kostometer.sock" ] && break; sleep 0.1; done
  "$1" --start >/dev/null || { echo "no remote start"; cat "$2"; exit 1; }
  sleep 1.3
}
