// ModemManager's and oFono's call states, turned into calls begun and ended.
#include "modem/dbusanrufe.h"

#include <algorithm>

#include "util/kalender.h"

// ---------------------------------------------------------------- the calls of a service

void Tdbusverfolger::entfernt(const std::string& pfad, std::vector<Tanrufmeldung>& aus)
{
    liste_.entfernen(pfad, aus);
}

void Tdbusverfolger::abgleichen(const std::vector<std::string>& pfade, std::vector<Tanrufmeldung>& aus)
{
    liste_.abgleichen(pfade, aus);
}

void Tdbusverfolger::weg(std::vector<Tanrufmeldung>& aus)
{
    liste_.alleentfernen(aus);
}

// ---------------------------------------------------------------- ModemManager

void Tmodemmanagerverfolger::anruf(const std::string& pfad, const Tmmanrufwerte& werte, std::vector<Tanrufmeldung>& aus)
{
    // Only what werte carries is written to s; a property the bus did not give leaves its field at
    // the default of Tanrufstand.
    Tanrufstand s;
    if (werte.nummer)
        s.nummer = anrufnummer(*werte.nummer);
    if (werte.richtung)
        s.richtung = *werte.richtung == mmanruf::richtungaus  ? Trichtung::ausgehend
                     : *werte.richtung == mmanruf::richtungein ? Trichtung::eingehend
                                                                : Trichtung::unbekannt;
    // Dialing, ringing and waiting neither begin nor end a call, so they leave s.aktiv untouched.
    if (werte.zustand) {
        // A held call is still a call that costs; ModemManager says nothing of its begin.
        if (*werte.zustand == mmanruf::aktiv || *werte.zustand == mmanruf::gehalten)
            s.aktiv = true;
        else if (*werte.zustand == mmanruf::beendet)
            s.aktiv = false;
    }
    liste_.melden(pfad, s, aus);
}


// ---------------------------------------------------------------- oFono

void Tofonoverfolger::anruf(const std::string& pfad, const Tofonoanrufwerte& werte, int64_t jetzt,
                            std::vector<Tanrufmeldung>& aus)
{
    // Either the entry for this path or end(); the state branch below reads it again to work out
    // how long the call has run.
    auto zeit = std::find_if(startzeiten_.begin(), startzeiten_.end(), [&](const auto& z) { return z.first == pfad; });
    // Handled before the state, so that a message with both StartTime and "active" can use the
    // time at once. A text that does not parse leaves an earlier start time in place.
    if (werte.startzeit) {
        if (const auto start = ofonostartzeit(*werte.startzeit)) {
            // A later StartTime replaces the first. With the list full, zeit stays at end() and
            // the call is reported without a running time.
            if (zeit != startzeiten_.end())
                zeit->second = *start;
            else if (startzeiten_.size() < Tanrufliste::standardgrenze)
                zeit = startzeiten_.insert(startzeiten_.end(), {pfad, *start});
        }
    }
    Tanrufstand s;
    if (werte.nummer)
        s.nummer = anrufnummer(*werte.nummer);
    if (werte.zustand) {
        const std::string& z = *werte.zustand;
        if (z == "active" || z == "held") {
            s.aktiv = true;
            // In hundredths of a second: a start at 1000 and jetzt 1090 give 9000. A start after
            // jetzt is passed over, so the value is never negative.
            if (zeit != startzeiten_.end() && zeit->second <= jetzt)
                s.vorher = (jetzt - zeit->second) * 100;
        } else if (z == "disconnected") {
            s.aktiv = false;
        } else if (z == "incoming" || z == "waiting") {
            // The values carry no direction, so it is inferred from the states before the call is
            // answered; one first seen as "active" gets none here.
            s.richtung = Trichtung::eingehend;
        } else if (z == "dialing" || z == "alerting") {
            s.richtung = Trichtung::ausgehend;
        }
    }
    liste_.melden(pfad, s, aus);
    // An ended call, or one beyond the bound, keeps no start time.
    if (!liste_.kennt(pfad))
        std::erase_if(startzeiten_, [&](const auto& z) { return z.first == pfad; });
}

void Tofonoverfolger::entfernt(const std::string& pfad, std::vector<Tanrufmeldung>& aus)
{
    Tdbusverfolger::entfernt(pfad, aus);
    std::erase_if(startzeiten_, [&](const auto& z) { return z.first == pfad; });
}

void Tofonoverfolger::abgleichen(const std::vector<std::string>& pfade, std::vector<Tanrufmeldung>& aus)
{
    Tdbusverfolger::abgleichen(pfade, aus);
    // Must follow the base call: kennt has to answer for the list as the new listing left it.
    std::erase_if(startzeiten_, [&](const auto& z) { return !liste_.kennt(z.first); });
}

void Tofonoverfolger::weg(std::vector<Tanrufmeldung>& aus)
{
    Tdbusverfolger::weg(aus);
    startzeiten_.clear();
}

namespace {

// Takes exactly the given number of digits, so signs, blanks and short fields are refused: "07"
// with 2 gives 7, "7" gives nullopt.
std::optional<int> zahl(std::string_view t, std::size_t stellen)
{
    if (t.size() != stellen)
        return std::nullopt;
    int v = 0;
    for (const char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::optional<int64_t> ofonostartzeit(std::string_view text)
{
    // "YYYY-MM-DDTHH:MM:SS" and the offset from UTC.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto jahr = zahl(text.substr(0, 4), 4), monat = zahl(text.substr(5, 2), 2), tag = zahl(text.substr(8, 2), 2),
               stunde = zahl(text.substr(11, 2), 2), minute = zahl(text.substr(14, 2), 2),
               sekunde = zahl(text.substr(17, 2), 2);
    // Second 60 is let through for a leap second; it counts as the first second of the next
    // minute.
    if (!jahr || !monat || !tag || !stunde || !minute || !sekunde || *stunde > 23 || *minute > 59 || *sekunde > 60)
        return std::nullopt;
    if (*jahr < kalendererstesjahr || *jahr > kalenderletztesjahr ||
        !datumgueltig(static_cast<int16_t>(*tag), static_cast<int16_t>(*monat), static_cast<int16_t>(*jahr)))
        return std::nullopt;
    std::string_view versatz = text.substr(19);
    int64_t abstand = 0;  // seconds east of UTC
    if (!versatz.empty() && versatz != "Z") {
        std::string v(versatz);
        // Brings "+01:00" to the form "+0100", so that one check serves both.
        if (v.size() == 6 && v[3] == ':')
            v.erase(3, 1);
        if (v.size() != 5 || (v[0] != '+' && v[0] != '-'))
            return std::nullopt;
        const auto hh = zahl(std::string_view(v).substr(1, 2), 2), mm = zahl(std::string_view(v).substr(3, 2), 2);
        if (!hh || !mm || *hh > 14 || *mm > 59)
            return std::nullopt;
        // "-0330" gives -12600, "+0100" gives 3600.
        abstand = (*hh * 3600 + *mm * 60) * (v[0] == '-' ? -1 : 1);
    }
    // Whole days since 1970-01-01. Subtracting the eastward offset turns local time into UTC:
    // "2024-03-04T10:00:00+0100" is day 19786, 1709510400 + 36000 - 3600 = 1709542800.
    const int64_t tage = datumzutagnummer(static_cast<int16_t>(*tag), static_cast<int16_t>(*monat), static_cast<int16_t>(*jahr)) -
                         datumzutagnummer(1, 1, 1970);
    return tage * sekundenprotag + *stunde * 3600 + *minute * 60 + *sekunde - abstand;
}
