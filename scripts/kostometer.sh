#!/usr/bin/env bash
# Sets the meter up on Debian 12 and runs it or its tests.
#   scripts/kostometer.sh run    install what is missing, build, start the program
#   scripts/kostometer.sh test   install what is missing, build, run all tests
#   scripts/kostometer.sh build  install what is missing, build
#   scripts/kostometer.sh paket  install what is missing, build, make the Debian package
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
aufgabe="${1:-run}"
build="${KOSTO_BUILD_DIR:-build}"

pakete=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libpulse-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  iaxmodem picocom python3-dbusmock
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 qt6-translations-l10n
  xvfb xdotool imagemagick x11-utils
  qt6-base-private-dev dbus at-spi2-core python3-pyatspi python3-dbusmock
  pulseaudio pulseaudio-utils orca speech-dispatcher locales
  baresip-core
  clang libclang-rt-14-dev
  desktop-file-utils librsvg2-bin
  dpkg-dev lintian appstream gzip
  faketime
)

fehlend=()
for p in "${pakete[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    fehlend+=("$p")
  fi
done
if ((${#fehlend[@]})); then
  echo "Installing missing packages: ${fehlend[*]}"
  als_root=()
  [ "$(id -u)" -eq 0 ] || als_root=(sudo)
  "${als_root[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${als_root[@]}" apt-get install -y --no-install-recommends "${fehlend[@]}"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${KOSTO_CMAKE_ARGS:-}
cmake --build "$build" --parallel

case "$aufgabe" in
  run)
    exec "$build/kostometer"
    ;;
  test)
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
    ;;
  build)
    ;;
  paket)
    (cd "$build" && cpack -G DEB)
    ;;
  *)
    echo "usage: $0 run|test|build|paket" >&2
    exit 2
    ;;
esac
