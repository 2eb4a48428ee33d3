#include "session/titel.h"

const char* const programmtitel = "Kostometer  V2.1";

namespace {

const char* const weiteresmeter = " (weiteres Kostometer, ohne Modem\u00fcberwachung)";

}  // namespace

Ttiteltexte titeltexte(bool ersteinstanz, bool laeuft, const std::string& dauer, const std::string& kosten,
                       bool neugestartet)
{
    Ttiteltexte t{programmtitel, "Kostometer"};
    if (!ersteinstanz) {
        t.fenster += weiteresmeter;
        t.tray += weiteresmeter;
    }
    if (laeuft) {
        std::string stand = dauer;
        if (!kosten.empty())
            stand += " \u00b7 " + kosten + " DM";
        if (neugestartet)
            stand += " (neu gestartet)";
        t.fenster = stand + " \u2013 " + t.fenster;
        t.tray = stand + " \u2013 " + t.tray;
    }
    return t;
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
