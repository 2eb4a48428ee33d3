#!/usr/bin/env bash
# Builds the Debian package from the build tree into a folder of its own, checks its
# control data and file list, lets lintian, appstreamcli and desktop-file-validate judge
# it as a distribution would, then unpacks it and works the unpacked program on a
# virtual screen.
#   paket_test.sh BUILD_DIR SOURCE_DIR VERSION CPACK MODULE_DIR
# MODULE_DIR: the private library folder of the modules, below /usr (lib/kostometer).
set -euo pipefail
build="$1" quelle="$2" version="$3" cpack="$4" moduldir="$5"
arbeit=$(realpath "$(mktemp -d)")
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$arbeit"' EXIT
source "$quelle/tests/install/programmlauf.sh"
fehler() { echo "$*"; exit 1; }

# Its own output folder, so that the package in the build folder is left alone.
(cd "$build" && "$cpack" -G DEB -B "$arbeit/cpack" >"$arbeit/cpack.log" 2>&1) ||
  { cat "$arbeit/cpack.log"; fehler "cpack failed"; }
deb="$arbeit/cpack/kostometer_${version}_amd64.deb"
[ -s "$deb" ] || { ls -la "$arbeit/cpack"; fehler "no package kostometer_${version}_amd64.deb"; }

feld() { dpkg-deb --field "$deb" "$1"; }
[ "$(feld Package)" = kostometer ] || fehler "package name $(feld Package)"
[ "$(feld Version)" = "$version" ] || fehler "package version $(feld Version), project version $version"
[ "$(feld Architecture)" = amd64 ] || fehler "architecture $(feld Architecture)"
[ -n "$(feld Installed-Size)" ] || fehler "no Installed-Size"
# The libraries found by dpkg-shlibdeps and the run-time needs named by hand; the icons
# are drawn at build time, so Qt's SVG renderer is none of them.
for paket in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
             libpulse0 libqt6dbus6 fonts-liberation2; do
  feld Depends | tr ',' '\n' | awk '{ print $1 }' | grep -qxF "$paket" || fehler "Depends lacks $paket: $(feld Depends)"
done
feld Description | grep -q "Telekom tariff of 1996" || fehler "no English description"
feld Description | grep -q "Telekom von 1996" || fehler "no German description"
feld Depends | tr ',' '\n' | awk '{ print $1 }' | grep -qxF libqt6svg6 && fehler "Depends names libqt6svg6: $(feld Depends)"
dpkg-deb --info "$deb" | sed -n '/Depends:/p;/Installed-Size:/p'

# Exactly these files, all owned by root, nothing outside /usr.
erwartet=(
  usr/bin/kostometer
  "usr/$moduldir/kostometer-fenster.so"
  "usr/$moduldir/kostometer-modem.so"
  "usr/$moduldir/kostometer-ton.so"
  usr/share/applications/kostometer.desktop
  usr/share/doc/kostometer/changelog.gz
  usr/share/doc/kostometer/copyright
  usr/share/icons/hicolor/48x48/apps/kostometer.png
  usr/share/icons/hicolor/scalable/apps/kostometer.svg
  usr/share/lintian/overrides/kostometer
  usr/share/kostometer/sounds/freizeic.wav
  usr/share/kostometer/sounds/remind.wav
  usr/share/kostometer/sounds/vfunk.wav
  usr/share/man/man1/kostometer.1.gz
  usr/share/metainfo/kostometer.metainfo.xml
)
if [ -d "$quelle/data/beispiele" ]; then
  while IFS= read -r datei; do
    erwartet+=("usr/share/doc/kostometer/examples/$datei")
  done < <(cd "$quelle/data/beispiele" && find . -type f -printf '%P\n')
fi
dpkg-deb --contents "$deb" >"$arbeit/inhalt"
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$arbeit/inhalt" | sort >"$arbeit/ist"
printf '%s\n' "${erwartet[@]}" | sort >"$arbeit/soll"
diff "$arbeit/soll" "$arbeit/ist" || fehler "the package's files differ from the expected ones (< missing, > extra)"
if awk '$2 != "root/root"' "$arbeit/inhalt" | grep .; then fehler "files not owned by root"; fi

# Lintian, pedantic and with its notes: nothing to say at all.
lintian --pedantic --display-info "$deb" >"$arbeit/lintian" 2>&1 || true
if grep -v "running with root privileges" "$arbeit/lintian" | grep .; then fehler "lintian has something to say"; fi

dpkg-deb -x "$deb" "$arbeit/root"
wurzel="$arbeit/root"
[ -x "$wurzel/usr/bin/kostometer" ] || fehler "the program is not executable"
for datei in usr/share/man/man1/kostometer.1.gz usr/share/doc/kostometer/changelog.gz; do
  gzip -t "$wurzel/$datei" || fehler "$datei is no gzip file"
done
# The manual page renders without a complaint from groff.
warnungen=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$wurzel/usr/share/man/man1/kostometer.1.gz" 2>&1 >/dev/null || true)
[ -z "$warnungen" ] || fehler "the manual page does not render cleanly: $warnungen"
zgrep -q "^kostometer ($version) " "$wurzel/usr/share/doc/kostometer/changelog.gz" ||
  fehler "the changelog's newest entry is not $version"
grep -q "^License: Expat" "$wurzel/usr/share/doc/kostometer/copyright" || fehler "copyright file without licence"

# AppStream: errors fail. The one warning known is cid-desktopapp-is-not-rdns: the id
# follows the desktop file's name, kostometer.desktop, which is no reverse domain name.
metainfo="$wurzel/usr/share/metainfo/kostometer.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >"$arbeit/appstream" 2>&1 || true
cat "$arbeit/appstream"
if grep -q "^E: " "$arbeit/appstream"; then fehler "appstreamcli found errors"; fi
if grep "^[WIP]: " "$arbeit/appstream" | grep -v "cid-desktopapp-is-not-rdns"; then fehler "appstreamcli has more to say"; fi
grep -q "<release version=\"$version\"" "$metainfo" || fehler "the metainfo has no release $version"
grep -q "<launchable type=\"desktop-id\">kostometer.desktop</launchable>" "$metainfo" ||
  fehler "the metainfo does not launch kostometer.desktop"
desktop-file-validate "$wurzel/usr/share/applications/kostometer.desktop" >"$arbeit/desktop" 2>&1 || true
if grep . "$arbeit/desktop"; then fehler "desktop-file-validate has something to say"; fi
# The hooks stay executable; the udev rule is a plain file to copy.
for beispiel in $(cd "$quelle/data/beispiele" && find . -type f -printf '%P\n'); do
  datei="$wurzel/usr/share/doc/kostometer/examples/$beispiel"
  if [ "$(head -c 2 "$datei")" = "#!" ]; then
    [ -x "$datei" ] || fehler "the example $beispiel is not executable"
  else
    [ ! -x "$datei" ] || fehler "the example $beispiel is executable"
  fi
done
# The sample price list is one the packaged program imports.
mkdir -p "$arbeit/anbieter"
"$wurzel/usr/bin/kostometer" --datenordner "$arbeit/anbieter" \
  --anbieter-einlesen "$wurzel/usr/share/doc/kostometer/examples/anbieter-beispiel.csv" | grep -q "^Eingelesen: 3 Anbieter" ||
  fehler "the sample price list does not import"
grep -q 'ENV{ID_MM_DEVICE_IGNORE}="1"' "$wurzel/usr/share/doc/kostometer/examples/udev/85-kostometer-modem.rules" ||
  fehler "the udev example does not keep ModemManager off"

programmlauf "$wurzel/usr/bin/kostometer" "$wurzel/usr/share/kostometer/sounds" "$arbeit"
echo "package test passed"
