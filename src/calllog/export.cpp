#include "calllog/export.h"
#include "util/zeittext.h"

#include <cmath>
#include <cstdio>

#include "calllog/auswertung.h"
#include "util/cp1252.h"

std::string csvfeld(std::string text)
{
    // A text that a spreadsheet would take for a formula is shown as text.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        text.insert(0, 1, '\'');
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string q = "\"";
    for (char c : text) {
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + '"';
}

namespace {

std::string htmltext(const std::string& text)
{
    std::string t;
    t.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': t += "&amp;"; break;
        case '<': t += "&lt;"; break;
        case '>': t += "&gt;"; break;
        case '"': t += "&quot;"; break;
        default: t += c;
        }
    }
    return t;
}

std::string uhrzeittext(int32_t sekunden)
{
    return sekundentext(((sekunden % 86400) + 86400) % 86400);
}

}  // namespace

std::string datumtext(const Tanruf& a)
{
    char p[32];
    std::snprintf(p, sizeof p, "%02d.%02d.%04d", a.tag, a.monat, a.jahr);
    return p;
}

std::string sekundentext(int64_t sekunden)
{
    const bool minus = sekunden < 0;
    const uint64_t s = minus ? 0 - static_cast<uint64_t>(sekunden) : static_cast<uint64_t>(sekunden);
    char p[48];
    std::snprintf(p, sizeof p, "%s%02llu:%02llu:%02llu", minus ? "-" : "",
                  static_cast<unsigned long long>(s / 3600),
                  static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
    return p;
}

std::string kommabetrag(double wert)
{
    if (!std::isfinite(wert))
        return {};
    // Rounded to whole Pfennig first, so that -0.001 does not print as "-0,00".
    const double pfennig = std::round(wert * 100.0);
    return betragzutext(pfennig == 0 ? 0.0 : pfennig / 100.0, 0, 2, ',', 0);
}

std::string csvexport(const std::vector<Tanruf>& anrufe)
{
    std::string t = "\xEF\xBB\xBF" "Datum;Beginn;Ende;Dauer;Kosten;Gesamt;Modem;Eintrag\r\n";
    t.reserve(t.size() + anrufe.size() * 80);
    for (const Tanruf& a : anrufe) {
        t += datumtext(a);
        t += ';';
        t += uhrzeittext(a.beginn);
        t += ';';
        t += uhrzeittext(a.ende);
        t += ';';
        t += sekundentext(a.dauer);
        t += ';';
        if (a.kostenbekannt)
            t += kommabetrag(a.kosten);
        t += ';';
        t += kommabetrag(a.gesamt);
        t += ';';
        if (a.modem)
            t += "MODEM";
        t += ';';
        t += csvfeld(cp1252zuutf8(a.eintrag));
        t += "\r\n";
    }
    return t;
}

std::string htmlexport(const std::string& titel, const std::vector<Tanruf>& anrufe)
{
    const std::string kopf = htmltext(titel);
    std::string t =
        "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + kopf +
        "</title>\n<style>\nbody{font-family:sans-serif;margin:2em}\n"
        "table{border-collapse:collapse}\nth,td{border:1px solid #999;padding:2px 8px}\n"
        "th{background:#ddd}\ntd.z{text-align:right}\ntfoot td{font-weight:bold}\n"
        "</style>\n</head>\n<body>\n<h1>" + kopf + "</h1>\n<table>\n<thead><tr><th>Datum</th>"
        "<th>Beginn</th><th>Ende</th><th>Dauer</th><th>Kosten (DM)</th><th>Gesamt (DM)</th>"
        "<th>Modem</th><th>Eintrag</th></tr></thead>\n<tbody>\n";
    for (const Tanruf& a : anrufe) {
        t += "<tr><td>" + datumtext(a) + "</td><td>" + uhrzeittext(a.beginn) + "</td><td>" +
             uhrzeittext(a.ende) + "</td><td class=\"z\">" + sekundentext(a.dauer) +
             "</td><td class=\"z\">" + (a.kostenbekannt ? kommabetrag(a.kosten) : "unb.") +
             "</td><td class=\"z\">" + kommabetrag(a.gesamt) + "</td><td>" +
             (a.modem ? "MODEM" : "") + "</td><td>" + htmltext(cp1252zuutf8(a.eintrag)) +
             "</td></tr>\n";
    }
    const Tsumme s = summieren(anrufe);
    t += "</tbody>\n<tfoot><tr><td colspan=\"3\">" + std::to_string(s.anrufe) +
         (s.anrufe == 1 ? " Gespr\xC3\xA4" "ch" : " Gespr\xC3\xA4" "che") +
         "</td><td class=\"z\">" + sekundentext(s.sekunden) + "</td><td class=\"z\">" +
         kommabetrag(s.kosten) + "</td><td colspan=\"3\">" +
         (s.unbekannt > 0 ? std::to_string(s.unbekannt) + " ohne bekannte Kosten" : "") +
         "</td></tr></tfoot>\n</table>\n</body>\n</html>\n";
    return t;
}
