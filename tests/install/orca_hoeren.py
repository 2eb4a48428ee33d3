"""Drives the meter with keys while Orca runs and checks what Orca speaks, as
speech-dispatcher's log records it. Exit 0 when everything was heard, 77 when Orca did
not start, 1 with the utterances heard when something was not."""
import html
import os
import re
import subprocess
import sys
import time

GESPROCHEN = os.environ["KOSTO_GESPROCHEN"]
# All waiting ends here, so a reader that falls silent fails with what it said.
SCHLUSS = time.monotonic() + 65
# Each message Orca sends: "Queueing message |<speak>...</speak>| with priority N".
NACHRICHT = re.compile(r"speechd:\s+Queueing message \|(.*)\| with priority")


class Ohr:
    """What Orca has said so far, in order, as plain text."""

    def __init__(self):
        self.gehoert = []
        self._gelesen = 0

    def lesen(self):
        try:
            with open(GESPROCHEN, "rb") as datei:
                datei.seek(self._gelesen)
                neu = datei.read()
        except FileNotFoundError:
            return
        ende = neu.rfind(b"\n") + 1  # only whole lines
        self._gelesen += ende
        for zeile in neu[:ende].decode("utf-8", "replace").splitlines():
            treffer = NACHRICHT.search(zeile)
            if treffer:
                text = html.unescape(re.sub(r"<[^>]+>", "", treffer.group(1))).strip()
                if text:
                    self.gehoert.append(text)

    def warten(self, muster, ab=0, sekunden=10):
        """The index of the first utterance from ab on that matches, waiting for it."""
        muster = re.compile(muster)
        ende = min(time.monotonic() + sekunden, SCHLUSS)
        while True:
            self.lesen()
            for i in range(ab, len(self.gehoert)):
                if muster.search(self.gehoert[i]):
                    return i
            if time.monotonic() > ende:
                return None
            time.sleep(0.05)

    def stand(self):
        self.lesen()
        return len(self.gehoert)


ohr = Ohr()
fehler = []


def pruefen(bedingung, text):
    if not bedingung:
        fehler.append(text)
    return bedingung


def hoeren(muster, ab, was, sekunden=10):
    i = ohr.warten(muster, ab, sekunden)
    pruefen(i is not None, "not heard: %s (%r)" % (was, muster))
    return ab if i is None else i + 1


def tasten(*tasten_):
    subprocess.run(["xdotool", "key", "--delay", "60", *tasten_], check=True)


def tippen(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def ganz(taste, feld, text, anfang):
    """Into a field with a key: Orca says the field's name, then its line, which must be
    whole (Qt's own line edits lose the last character here)."""
    n = ohr.stand()
    tasten(taste)
    j = ohr.warten(feld, n)
    if not pruefen(j is not None, "the field %r was not heard" % feld):
        return
    i = ohr.warten(anfang, j + 1)
    gelesen = ohr.gehoert[i] if i is not None else None
    pruefen(gelesen is not None and re.search(r"\b%s\b" % re.escape(text), gelesen),
            "the field read as %r, not %s" % (gelesen, text))


def fenster(titel):
    ausgabe = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", titel],
                             capture_output=True, text=True, timeout=15).stdout.split()
    return ausgabe[0] if ausgabe else None


def fokus(kennung):
    # No window manager on the virtual screen: the window the user returns to gets the focus by hand.
    subprocess.run(["xdotool", "windowfocus", "--sync", kennung], check=True)


if ohr.warten(r"^(Bildschirmleser an|Screen reader on)", 0, 20) is None:
    print("SKIP: Orca did not start speaking")
    sys.exit(77)

programm = subprocess.Popen([os.environ["KOSTO_PROGRAMM"]],
                            env=dict(os.environ, QT_QPA_PLATFORM="xcb"),
                            stdout=open(os.environ["KOSTO_PROGRAMMLOG"], "w"), stderr=subprocess.STDOUT)
try:
    haupt = fenster("Kostometer  V2.1")
    if haupt is None:
        print("the meter's window did not come")
        sys.exit(1)
    fokus(haupt)
    n = hoeren(r"^Kostometer", 0, "the main window")

    # A new entry: its remark and a begin time read whole, its own tariff of 2-second units.
    tasten("alt+n")
    n = hoeren(r"^(Neuer Eintrag|Telefonnummer einstellen)", n, "the number editor")
    tippen("030 1234")
    tasten("Tab")
    tippen("Oma")
    # Out of the field and back in: Orca reads the field it comes to.
    n = ohr.stand()
    tasten("Tab")
    hoeren(r"Voreinstellung City", n, "the button after the remark")
    ganz("shift+Tab", r"^Bemerkung:", "Oma", r"^Om")
    n = ohr.stand()
    tasten("alt+m", "alt+z")
    n = hoeren(r"^1\. Zeit:", n, "the first row's box")
    tasten("Tab")
    tippen("05:00")
    n = ohr.stand()
    tasten("Tab")
    ohr.warten(r"^1\. Zeit, Ende", n, 3)  # Orca may pass over it on its way back
    ganz("shift+Tab", r"^1\. Zeit, Beginn", "05:00", r"^05:")
    for reihe, haken in (("alt+s", []), ("alt+a", ["space"])):  # Standard 1 and 2, working day and weekend
        tasten(reihe, *haken, "Tab")
        for wert in ("2", "12", "12"):
            tippen(wert)
            tasten("Tab")
    tasten("Return")
    time.sleep(0.5)
    fokus(haupt)
    n = hoeren(r"^Kostometer", n, "the main window again")

    # The editor opened a second time is read at once.
    n = ohr.stand()
    beginn = time.monotonic()
    tasten("alt+r")
    i = ohr.warten(r"^Telefonnummer einstellen", n, 10)
    if pruefen(i is not None, "the editor opened again was not heard"):
        dauer = time.monotonic() - beginn
        pruefen(dauer < 2, "the editor opened again was heard after %.1f s" % dauer)
        n = i + 1
    tasten("Escape")
    time.sleep(0.3)
    fokus(haupt)
    n = hoeren(r"^Kostometer", n, "the main window after the editor")

    # The phone book list says its value.
    tasten("alt+t")
    n = hoeren(r"^Telefonbuch", n, "the phone book list")
    n = hoeren(r"^Oma\b", n - 1, "the phone book list's value")

    # A call: its start, each new cost, its end with the cost; the gauge says nothing.
    anfang = ohr.stand()
    tasten("alt+a")
    n = hoeren(r"Gespräch gestartet", anfang, "the start")
    n = hoeren(r"0,24 DM", n, "the cost at a new unit")
    n = hoeren(r"0,48 DM", n, "the cost at a later unit")
    tasten("alt+o")
    n = hoeren(r"Gespräch beendet, \d+ Sekunden, \d+,\d\d DM", n, "the end with its cost")
    prozent = [t for t in ohr.gehoert[anfang:n] if re.search(r"\d+ (Prozent|percent)", t)]
    pruefen(not prozent, "the gauge spoke during the call: %r" % prozent)

    # The week map: a move in it says the cell, another day its day.
    tasten("alt+i")
    n = hoeren(r"^Wann ist es billig\?", n, "the week map's window")
    karte = None
    for _ in range(8):
        tasten("Tab")
        karte = ohr.warten(r"^Wochenkarte", n, 2)
        if karte is not None:
            break
    if pruefen(karte is not None, "Tab did not reach the week map"):
        n = karte + 1
        n = hoeren(r"\d,\d\d DM", n, "the cell the map starts on")
        n = ohr.stand()
        tasten("Down")
        n = hoeren(r"^\d\d:\d\d", n, "the half hour of a move down")
        n = hoeren(r"\d,\d\d DM", n, "the amount of a move down")
        tasten("Right")
        n = hoeren(r"^(Mo|Di|Mi|Do|Fr|Sa|So) \d\d\.\d\d\.", n, "the day of a move right")
finally:
    programm.terminate()
    try:
        programm.wait(10)
    except subprocess.TimeoutExpired:
        programm.kill()

if fehler:
    print("\n".join(fehler))
    print("--- Orca said:")
    print("\n".join(ohr.gehoert))
    sys.exit(1)
print("Orca heard: " + " | ".join(ohr.gehoert))
