#!/usr/bin/env bash
# Start-up of the meter against its floor on a virtual screen: starts an Xvfb on a free
# display, runs the start benchmark there and stops the Xvfb again.
#   bench/startvergleich.sh [build dir] [start_bench flags...]
# e.g.  bench/startvergleich.sh build-rel --laeufe=30
set -euo pipefail
bau="${1:-build-rel}"
shift || true
[ -x "$bau/start_bench" ] || { echo "no $bau/start_bench: build the targets kostometer, boden and start_bench first" >&2; exit 1; }

# Xvfb picks a free display itself and writes its number to the descriptor given.
nummerdatei=$(mktemp)
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -f "$nummerdatei"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$nummerdatei" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$nummerdatei" ] && break
  sleep 0.05
done
[ -s "$nummerdatei" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$nummerdatei")" QT_QPA_PLATFORM=xcb
"$bau/start_bench" "$@"
