/*
 * Turns calls into CSV or HTML text and hands it on in pieces. Texport puts the head in its buffer
 * when built, hinzu appends a row and lets weiter pass the buffer on once it is full, and beenden
 * adds the HTML totals and sends what is left. csvexport and htmlexport collect the pieces into
 * one string, while monateexportieren checks its files first and then streams them through a
 * single Texport.
 */
#include "calllog/export.h"
#include "util/zeittext.h"

#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <system_error>

#include "calllog/auswertung.h"

std::string csvfeld(std::string text)
{
    // A text that a spreadsheet would take for a formula is shown as text.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        text.insert(0, 1, '\'');
    // The apostrophe is in place before this test, so it ends up inside the quotes: =A1;B becomes
    // "'=A1;B".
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
    // One pass over the source, so the '&' of an entity just added is not escaped again.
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
    // The second remainder brings times before or past the day back into it: -60 gives 86340,
    // shown as 23:59:00, and 90000 gives 01:00:00.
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
    // Negated as unsigned, since the smallest int64_t has no positive counterpart. Hours are not
    // wrapped at a day: 97509 gives 27:05:09, and -75 gives -00:01:15.
    const uint64_t s = minus ? 0 - static_cast<uint64_t>(sekunden) : static_cast<uint64_t>(sekunden);
    char p[48];
    std::snprintf(p, sizeof p, "%s%02llu:%02llu:%02llu", minus ? "-" : "",
                  static_cast<unsigned long long>(s / 3600),
                  static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
    return p;
}

namespace {

// The literal is split after the byte order mark because the hex escape would take the D of Datum
// as a further digit. The names must keep the order in which hinzu writes the fields.
const char* const csvkopf = "\xEF\xBB\xBF" "Datum;Beginn;Ende;Dauer;Kosten;Gesamt;Modem;Eintrag\r\n";

std::string komma(Tbetrag b)
{
    return betragtext(b, Tbetragsart::komma);
}

// Bytes are handed on in pieces of this size.
constexpr size_t pufferlaenge = 1 << 16;

}  // namespace

Texport::Texport(Texportformat format, std::string titel, Tausgabe ausgabe)
    : format_(format), ausgabe_(std::move(ausgabe))
{
    puffer_.reserve(pufferlaenge + 1024);
    if (format_ == Texportformat::csv) {
        puffer_ = csvkopf;
        return;
    }
    const std::string kopf = htmltext(titel);
    puffer_ =
        "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + kopf +
        "</title>\n<style>\nbody{font-family:sans-serif;margin:2em}\n"
        "table{border-collapse:collapse}\nth,td{border:1px solid #999;padding:2px 8px}\n"
        "th{background:#ddd}\ntd.z{text-align:right}\ntfoot td{font-weight:bold}\n"
        "</style>\n</head>\n<body>\n<h1>" + kopf + "</h1>\n<table>\n<thead><tr><th>Datum</th>"
        "<th>Beginn</th><th>Ende</th><th>Dauer</th><th>Kosten (DM)</th><th>Gesamt (DM)</th>"
        "<th>Modem</th><th>Eintrag</th></tr></thead>\n<tbody>\n";
}

Texport::~Texport()
{
    // The last bytes go out here at the latest, so whatever ausgabe writes to must outlive the
    // Texport.
    beenden();
}

void Texport::weiter()
{
    if (puffer_.size() >= pufferlaenge) {
        // ausgabe sees a view of the buffer, which is cleared right after, so it has to use or
        // copy the bytes before it returns.
        ausgabe_(puffer_);
        puffer_.clear();
    }
}

void Texport::hinzu(const Tanruf& a)
{
    // Rows belong before beenden, which does its work once: a later row could stay behind in the
    // buffer.
    summe_.hinzu(a);
    std::string& t = puffer_;
    if (format_ == Texportformat::csv) {
        t += datumtext(a);
        t += ';';
        t += uhrzeittext(a.beginn);
        t += ';';
        t += uhrzeittext(a.ende);
        t += ';';
        t += sekundentext(a.dauer);
        t += ';';
        if (a.kostenbekannt)
            t += komma(a.kosten);
        t += ';';
        t += komma(a.gesamt);
        t += ';';
        if (a.modem)
            t += "MODEM";
        t += ';';
        t += csvfeld(a.eintrag);
        t += "\r\n";
    } else {
        t += "<tr><td>" + datumtext(a) + "</td><td>" + uhrzeittext(a.beginn) + "</td><td>" +
             uhrzeittext(a.ende) + "</td><td class=\"z\">" + sekundentext(a.dauer) +
             "</td><td class=\"z\">" + (a.kostenbekannt ? komma(a.kosten) : "unb.") +
             "</td><td class=\"z\">" + komma(a.gesamt) + "</td><td>" +
             (a.modem ? "MODEM" : "") + "</td><td>" + htmltext(a.eintrag) +
             "</td></tr>\n";
    }
    weiter();
}

void Texport::beenden()
{
    if (beendet_)
        return;
    // Set before the output, so that if ausgabe throws, the destructor does not send the end a
    // second time.
    beendet_ = true;
    if (format_ == Texportformat::html) {
        const Tsumme& s = summe_;
        puffer_ += "</tbody>\n<tfoot><tr><td colspan=\"3\">" + std::to_string(s.anrufe) +
                   (s.anrufe == 1 ? " Gespr\xC3\xA4" "ch" : " Gespr\xC3\xA4" "che") +
                   "</td><td class=\"z\">" + sekundentext(s.sekunden) + "</td><td class=\"z\">" +
                   komma(s.kosten) + "</td><td colspan=\"3\">" +
                   (s.unbekannt > 0 ? std::to_string(s.unbekannt) + " ohne bekannte Kosten" : "") +
                   "</td></tr></tfoot>\n</table>\n</body>\n</html>\n";
    }
    ausgabe_(puffer_);
    puffer_.clear();
    puffer_.shrink_to_fit();
}

namespace {

std::string alsganzes(Texportformat format, const std::string& titel, const std::vector<Tanruf>& anrufe)
{
    std::string bytes;
    {
        // The inner block ends the Texport before bytes is returned; its destructor adds the last
        // piece.
        Texport e(format, titel, [&bytes](std::string_view teil) { bytes += teil; });
        for (const Tanruf& a : anrufe)
            e.hinzu(a);
    }
    return bytes;
}

}  // namespace

std::string csvexport(const std::vector<Tanruf>& anrufe)
{
    return alsganzes(Texportformat::csv, {}, anrufe);
}

std::string htmlexport(const std::string& titel, const std::vector<Tanruf>& anrufe)
{
    return alsganzes(Texportformat::html, titel, anrufe);
}

Texportlauf monateexportieren(const std::vector<std::filesystem::path>& dateien, Texportformat format,
                              const std::string& titel, const Tausgabe& ausgabe)
{
    // Every file is looked at first, so a month that cannot be read stops the export
    // before a byte of it is written.
    for (const std::filesystem::path& d : dateien) {
        std::error_code fc;
        const auto groesse = std::filesystem::file_size(d, fc);
        if (fc || !std::filesystem::is_regular_file(d, fc) || ::access(d.c_str(), R_OK) != 0)
            return {Tergebnis::fehler("nicht lesbar"), d};
        if (groesse > monatsdateigrenze)
            return {Tergebnis::systemfehler(EFBIG), d};
    }
    Texport e(format, titel, ausgabe);
    for (const std::filesystem::path& d : dateien) {
        const Twert<std::string> l = monatsdateilesen(d);
        // A file changed since the first look can still fail here, with earlier months already
        // handed on. The destructor of e then still closes the page.
        if (!l)
            return {l.ergebnis(), d};
        // Line by line from the bytes: no record of the month is kept.
        zeilendurchlaufen(*l, [&e](std::string_view zeile) {
            Tanruf a;
            // Headings and lines that anruflesen refuses give no row and do not enter the totals.
            if (!istkopfzeile(zeile) && anruflesen(zeile, a))
                e.hinzu(a);
        });
    }
    return {};
}
