#!/bin/sh
# Peak memory and time of the log's heavy jobs on generated month files close to the
# 64 MB limit (900,000 lines each): the viewer, the re-rating of one month, and the
# year export of three months as CSV and as HTML. Not a test: it prints the figures.
#   bench/speicher.sh BUILD-FOLDER
set -eu
bau=${1:-build}
ordner=$(mktemp -d)
trap 'rm -rf "$ordner"' EXIT

monat() {  # name, short month name
    awk -v m="$2" 'BEGIN {
        printf "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n"
        for (i = 0; i < 900000; i++) {
            t = i % 28 + 1; s = int(i / 37500); mi = int(i / 625) % 60; se = i % 60
            printf "%02d.%s.1996  %02d:%02d:%02d  %02d:%02d:%02d  00:00:%02d  0.12  %d.%02d", \
                t, m, s, mi, se, s, mi, se, 0, int(i * 12 / 100), (i * 12) % 100
            if (i % 3 == 0) printf "   MODEM"
            else printf "  Ruf %05d (0221)", i % 5000
            printf "\r\n"
        }
    }' > "$ordner/$1"
}
monat Januar.96 Jan
monat Februar.96 Feb
monat "$(printf 'M\303\244rz.96')" "$(printf 'M\344r')"
ls -l "$ordner"

messen() {  # what, command...
    was=$1
    shift
    /usr/bin/time -v "$@" > /dev/null 2> "$ordner/zeit"
    printf '%-34s %8s kB  %s s\n' "$was" \
        "$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$ordner/zeit")" \
        "$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$ordner/zeit")"
}
messen "Jahr 1996 als CSV (3 Monate)" "$bau/kostometer" --export --jahr 1996 --csv --datenordner "$ordner"
messen "Jahr 1996 als HTML (3 Monate)" "$bau/kostometer" --export --jahr 1996 --html --datenordner "$ordner"
messen "Protokoll, ein Monat" "$bau/protokollspeicher" "$ordner"
messen "Protokoll und Vergleich, ein Monat" "$bau/protokollspeicher" "$ordner" --vergleich
