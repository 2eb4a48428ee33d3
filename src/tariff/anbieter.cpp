/*
 * Finds what a call-by-call provider charges for a destination, picks the price row in force at a
 * given minute, and words prices, times and rows as text. A number is tried against the provider's
 * prefixes before its zone, and the match is copied into a Tanbietertarif together with the
 * provider's block rule and fee. The row lookup first reduces the day to its kind, then takes the
 * first row whose window, validity and day kind all hold. The functions share no state, so they
 * can be called in any order.
 */
#include "tariff/anbieter.h"

#include <cstdio>

#include "util/cp1252.h"

const char* const telekomname = "Telekom";

const char* tagarttext(Ttagart art)
{
    switch (art) {
    case Ttagart::mofr: return "Mo-Fr";
    case Ttagart::sa: return "Sa";
    case Ttagart::so: return "So";
    case Ttagart::saso: return "Sa-So";
    case Ttagart::moso: return "Mo-So";
    }
    return "";
}

Ttagesart tagesart(Tagnummer tag)
{
    const uint8_t w = wochentag(tag);
    // A holiday that falls on a Saturday sets frei and leaves samstag false, so the two flags
    // exclude each other and a Sa row does not hold on that day.
    const bool frei = w == 0 || istfeiertag(tag);
    return {frei, w == 6 && !frei};
}

bool tagartgilt(Ttagart art, Ttagesart tag)
{
    switch (art) {
    case Ttagart::mofr: return !tag.frei && !tag.samstag;
    case Ttagart::sa: return tag.samstag;
    case Ttagart::so: return tag.frei;
    case Ttagart::saso: return tag.frei || tag.samstag;
    case Ttagart::moso: return true;
    }
    return false;
}

bool Tpreiszeile::gilt(Tagnummer tag, Ttagesart art, int16_t minute) const
{
    return imfenster(minute) && giltamtag(tag) && tagartgilt(tage, art);
}

std::string takttext(Ttakt takt)
{
    return std::to_string(takt.erster) + "/" + std::to_string(takt.folgender);
}

std::string zieltext(const Tanbieterziel& ziel)
{
    return ziel.zone ? zonenname(*ziel.zone) : ziel.vorwahl;
}

std::string anbietertext(const Tanbieter& anbieter)
{
    return anbieter.vorwahl.empty() ? anbieter.name : anbieter.vorwahl + " " + anbieter.name;
}

const Tanbieter* anbietersuchen(const std::vector<Tanbieter>& liste, std::string_view name)
{
    for (const Tanbieter& a : liste)
        if (gleichohnefall(a.name, name, Faltung::windows1252))
            return &a;
    return nullptr;
}

bool nurzonen(const Tanbieter& anbieter)
{
    // A provider without destinations passes as well, since there is no prefix that could fail it.
    for (const Tanbieterziel& z : anbieter.ziele)
        if (!z.zone)
            return false;
    return true;
}

bool preistzonen(const Tanbieter& anbieter)
{
    for (const Tanbieterziel& z : anbieter.ziele)
        if (z.zone)
            return true;
    return false;
}

bool nummerbeginntmit(std::string_view nummer, std::string_view vorwahl)
{
    // The number's digits one by one, as the modem would dial them.
    size_t k = 0;
    bool anfang = true;
    for (const char c : nummer) {
        // Once the prefix is used up the rest of the number does not matter. This test also keeps
        // the vorwahl[k++] further down within bounds.
        if (k == vorwahl.size())
            return true;
        if (c == ' ' || c == '\t' || c == '/' || c == '-' || c == '.' || c == '(' || c == ')')
            continue;
        // A plus counts as 00 while no digit has come before it: +43 1 against 0043 uses up both
        // zeros here, then 4 and 3 as digits. A later plus fails the digit test below.
        if (c == '+' && anfang) {
            anfang = false;
            for (const char null : {'0', '0'}) {
                if (k == vorwahl.size())
                    return true;
                if (vorwahl[k++] != null)
                    return false;
            }
            continue;
        }
        anfang = false;
        if (c < '0' || c > '9' || vorwahl[k++] != c)
            return false;
    }
    // The number has ended: 01 against 0171 stops at k = 2 and does not match.
    return k == vorwahl.size();
}

namespace {

Tanbietertarif tarifvon(const Tanbieter& a, const Tanbieterziel& z)
{
    return {anbietertext(a), a.vorwahl, zieltext(z), a.takt, a.einwahl, z.zeilen};
}

const Tanbieterziel* laengstevorwahl(const Tanbieter& anbieter, std::string_view nummer)
{
    const Tanbieterziel* bestes = nullptr;
    // With prefixes 0 and 0171 a number 0171 5 takes the second, as its length 4 beats 1.
    for (const Tanbieterziel& z : anbieter.ziele)
        if (!z.zone && nummerbeginntmit(nummer, z.vorwahl) && (!bestes || z.vorwahl.size() > bestes->vorwahl.size()))
            bestes = &z;
    return bestes;
}

}  // namespace

std::optional<Tanbietertarif> anbietertarif(const Tanbieter& anbieter, Ttarifzone zone)
{
    for (const Tanbieterziel& z : anbieter.ziele)
        if (z.zone == zone)
            return tarifvon(anbieter, z);
    return std::nullopt;
}

std::optional<Tanbietertarif> anbietertarif(const Tanbieter& anbieter, const Tzielangabe& ziel)
{
    if (!ziel.nummer.empty())
        if (const Tanbieterziel* z = laengstevorwahl(anbieter, ziel.nummer))
            return tarifvon(anbieter, *z);
    if (ziel.zone)
        return anbietertarif(anbieter, *ziel.zone);
    return std::nullopt;
}

bool zonenoetig(const Tanbieter& anbieter, std::string_view nummer)
{
    return preistzonen(anbieter) && !laengstevorwahl(anbieter, nummer);
}

const Tpreiszeile* zeileinkraft(const std::vector<Tpreiszeile>& zeilen, Tagnummer tag, Ttagesart art, int16_t minute)
{
    for (const Tpreiszeile& z : zeilen)
        if (z.gilt(tag, art, minute))
            return &z;
    return nullptr;
}

const Tpreiszeile* zeileinkraft(const std::vector<Tpreiszeile>& zeilen, Tagnummer tag, int16_t minute)
{
    // The range test comes first, so tagesart is not asked about a day outside the calendar; such
    // a day has no row.
    return tag < 0 || tag > letztertag ? nullptr : zeileinkraft(zeilen, tag, tagesart(tag), minute);
}

std::string pfennigtext(int64_t wert)
{
    std::string t = std::to_string(wert / preiseinheit);
    const int64_t bruch = wert % preiseinheit;
    if (bruch == 0)
        return t;
    char p[24];
    // The padding keeps leading zeros of the fraction: 125 becomes 0125 and the text 0,0125, while
    // 99000 leaves 9000, which is cut to 9 for 9,9. As bruch is not 0 here, a digit remains after
    // the cut.
    std::snprintf(p, sizeof p, "%04lld", static_cast<long long>(bruch));
    std::string b = p;
    b.erase(b.find_last_not_of('0') + 1);
    return t + "," + b;
}

namespace {

std::string uhrtext(int16_t minute)
{
    char p[16];
    std::snprintf(p, sizeof p, "%02d:%02d", minute / 60, minute % 60);
    return p;
}

std::string tagtext(Tagnummer tag)
{
    int16_t t = 0, m = 0, j = 0;
    tagnummerzudatum(tag, t, m, j);
    char p[32];
    std::snprintf(p, sizeof p, "%02d.%02d.%04d", t, m, j);
    return p;
}

}  // namespace

std::string zeitraumtext(const Tpreiszeile& z)
{
    return uhrtext(z.von) + "-" + uhrtext(z.bis);
}

std::string gueltigkeitstext(const Tpreiszeile& z)
{
    if (z.ab >= 0 && z.bisjetzt >= 0)
        return tagtext(z.ab) + "-" + tagtext(z.bisjetzt);
    if (z.ab >= 0)
        return "ab " + tagtext(z.ab);
    if (z.bisjetzt >= 0)
        return "bis " + tagtext(z.bisjetzt);
    return {};
}

std::string preiszeilentext(const Tpreiszeile& z)
{
    const std::string g = gueltigkeitstext(z);
    return std::string(tagarttext(z.tage)) + " " + zeitraumtext(z) + " " + pfennigtext(z.preis) + " Pf/Min." +
           (g.empty() ? "" : " " + g);
}
