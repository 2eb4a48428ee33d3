/*
 * Joins ready-formatted parts into German display texts; the functions share no state, and an
 * empty kosten drops out together with its separator and unit.
 */
#include "session/titel.h"

const char* const programmtitel = "Kostometer  V2.1";

namespace {

const char* const weiteresmeter = " (weiteres Kostometer, ohne Modem\u00fcberwachung)";

}  // namespace

Ttiteltexte titeltexte(bool ersteinstanz, bool laeuft, const std::string& dauer, const std::string& kosten,
                       const std::string& zustand)
{
    Ttiteltexte t{programmtitel, "Kostometer"};
    if (!ersteinstanz) {
        t.fenster += weiteresmeter;
        t.tray += weiteresmeter;
    }
    // Gathers what goes before both names: "1:20", "0.12" and zustand "X" give "1:20 · 0.12 DM – X
    // – Kostometer" in the tray. When laeuft is false, dauer and kosten are ignored.
    std::string vorn;
    if (laeuft) {
        vorn = dauer;
        if (!kosten.empty())
            vorn += " \u00b7 " + kosten + " DM";
    }
    if (!zustand.empty())
        vorn += (vorn.empty() ? "" : " \u2013 ") + zustand;
    // Without this check an idle meter's title would begin with a dash.
    if (!vorn.empty()) {
        t.fenster = vorn + " \u2013 " + t.fenster;
        t.tray = vorn + " \u2013 " + t.tray;
    }
    return t;
}

std::string wahlstandtext(const std::string& eintrag, const std::string& zustand)
{
    // Only eintrag is tested, so an empty zustand leaves a trailing separator after the entry.
    return eintrag.empty() ? zustand : eintrag + " \u00b7 " + zustand;
}

std::string gespraechsendemeldung(const std::string& dauer, const std::string& kosten, bool protokolliert)
{
    std::string text = "Gespr\u00e4ch beendet: " + dauer;
    if (!kosten.empty())
        text += ", Kosten " + kosten + " DM";
    if (!protokolliert)
        text += ", nicht protokolliert";
    return text;
}

std::string neustartmeldung(const std::string& dauer, const std::string& kosten)
{
    std::string text = "Gespr\u00e4ch neu gestartet: die " + dauer + " davor";
    if (!kosten.empty())
        text += " (Kosten " + kosten + " DM)";
    return text + " sind nicht protokolliert";
}
