"""Reads the running meter through the AT-SPI bus as a screen reader does and checks what
it would say: the cost as read-only text "Kosten" labelled "Kosten:", the gauge in per
cent, the grid as a table with the zones and bands as headers. Exit 0 when all holds."""
import os
import re
import subprocess
import sys
import time

import pyatspi


def fehler(text):
    print(text)
    sys.exit(1)


def suchen(wurzel, passt, tiefe=0):
    """The first object below wurzel (depth first) for which passt holds."""
    if wurzel is None or tiefe > 12:
        return None
    try:
        if passt(wurzel):
            return wurzel
        kinder = [wurzel.getChildAtIndex(i) for i in range(wurzel.childCount)]
    except Exception:  # an object may go away while it is read
        return None
    for kind in kinder:
        gefunden = suchen(kind, passt, tiefe + 1)
        if gefunden is not None:
            return gefunden
    return None


def warten(finden, sekunden=20):
    ende = time.monotonic() + sekunden
    while time.monotonic() < ende:
        gefunden = finden()
        if gefunden is not None:
            return gefunden
        time.sleep(0.2)
    return None


def fenster():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "kostometer":
            return suchen(app, lambda o: o.getRole() == pyatspi.ROLE_FRAME and o.name.startswith("Kostometer"))
    return None


rahmen = warten(fenster)
if rahmen is None:
    fehler("no frame of the program on the accessibility bus")

kosten = suchen(rahmen, lambda o: o.name == "Kosten" and o.getRole() == pyatspi.ROLE_TEXT)
if kosten is None:
    fehler("no text named Kosten")
zustand = kosten.getState()
if not zustand.contains(pyatspi.STATE_READ_ONLY) or zustand.contains(pyatspi.STATE_EDITABLE):
    fehler("Kosten is not read-only text")
text = kosten.queryText()
inhalt = text.getText(0, text.characterCount)
if not inhalt.endswith(" DM") or "," not in inhalt:
    fehler("Kosten says %r, not an amount in DM" % inhalt)
beschriftungen = [z.name for r in kosten.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for z in (r.getTarget(i) for i in range(r.getNTargets()))]
if "Kosten:" not in beschriftungen:
    fehler("Kosten is labelled by %r" % beschriftungen)

zeiger = suchen(rahmen, lambda o: o.getRole() == pyatspi.ROLE_PROGRESS_BAR)
if zeiger is None or zeiger.name != "Anteil der laufenden Einheit":
    fehler("the gauge is named %r" % (zeiger.name if zeiger else None))
if zeiger.queryValue().maximumValue != 100:
    fehler("the gauge does not count in per cent")

gitter = suchen(rahmen, lambda o: o.getRole() == pyatspi.ROLE_TABLE and o.name == "Kostenvergleich")
if gitter is None:
    fehler("no table Kostenvergleich")
# A row per band, the band's own column first, then the zones; the zones are the header.
tabelle = gitter.queryTable()
if (tabelle.nRows, tabelle.nColumns) != (7, 8):
    fehler("the grid is a table of %d rows and %d columns" % (tabelle.nRows, tabelle.nColumns))
zonen = [tabelle.getColumnDescription(c) for c in range(1, 8)]
if zonen != ["Ort", "Nah", "Fern (bis 95)", "City", "R50", "R200", "Fern"]:
    fehler("the grid's column headers are %r" % zonen)
kopf = tabelle.getColumnHeader(4)
if kopf is None or kopf.name != "City":
    fehler("the City column's header is %r" % (kopf.name if kopf else None))
band = tabelle.getRowDescription(2)
if not band.startswith("Freizeittarif"):
    fehler("row 2's header is %r" % band)
zelle = tabelle.getAccessibleAt(2, 4)
if zelle is None or not re.match(r"^\d+,\d\d DM", zelle.name):
    fehler("the Freizeit/City cell is named %r" % (zelle.name if zelle else None))
anfang = tabelle.getAccessibleAt(2, 0)
if anfang is None or not anfang.name.startswith("Freizeittarif"):
    fehler("the Freizeit row begins with %r" % (anfang.name if anfang else None))

# A call started from outside: the duration becomes read-only and the cost its first unit.
dauer = suchen(rahmen, lambda o: o.name == "Gesprächsdauer" and o.getRole() == pyatspi.ROLE_TEXT)
if dauer is None or not dauer.getState().contains(pyatspi.STATE_EDITABLE):
    fehler("no editable duration before the call")
subprocess.run([os.environ["KOSTO_PROGRAMM"], "--start"], check=True, stdout=subprocess.DEVNULL)
erste = warten(lambda: text.getText(0, text.characterCount) if text.getText(0, text.characterCount) != inhalt else None, 10)
if erste is None or not erste.endswith(" DM"):
    fehler("the cost did not change after the start: %r" % erste)
if dauer.getState().contains(pyatspi.STATE_EDITABLE) or not dauer.getState().contains(pyatspi.STATE_READ_ONLY):
    fehler("the duration is editable during the call")

for o in (rahmen, kosten, gitter, zelle):
    if "@" in o.name or "@" in o.description:
        fehler("%r carries a hint mark" % o.name)
print("screen reader test passed: %s, then %s; %s" % (inhalt, erste, zelle.name))
