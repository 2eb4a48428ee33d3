/*
 * Counts days from 1 January 1600 as day 0 and derives weekdays, Easter and the German holidays
 * from that number. Dates go through datumzutagnummer and come back through tagnummerzudatum; -1
 * stands for no valid day and 0.0.0 for no date. Years 0 to 99 are completed by jahrergaenzen
 * before a date is checked or converted. The clock functions feed the same conversion, and the
 * holiday questions build the list of the day's year and search it.
 */
#include "util/kalender.h"

#include <cstdint>

namespace {

// The clock's fields are plain ints; only values that survive the narrowing may be passed on.
bool passtin16(int wert)
{
    return wert >= INT16_MIN && wert <= INT16_MAX;
}

}  // namespace

// A year from 0 to 99 goes to the 1900s, or to the 2000s if that would lie before
// jahrhundertgrenze. Completed years come back unchanged, so the functions below may each call
// this again.
int16_t jahrergaenzen(int16_t jahr)
{
    // Compared unsigned so that a negative year is left alone.
    if (static_cast<uint16_t>(jahr) < 100) {
        int16_t voll = static_cast<int16_t>(1900 + jahr);
        if (voll < jahrhundertgrenze)
            voll = static_cast<int16_t>(2000 + jahr);
        return voll;
    }
    return jahr;
}

bool schaltjahr(int16_t jahr)
{
    if (jahr % 4 != 0)
        return false;
    // Has to stand before the test for 400, which 4000 would pass. Years 1600 to 3999 are not
    // touched by it.
    if (jahr % 4000 == 0)
        return false;
    if (jahr % 100 != 0)
        return true;
    return jahr % 400 == 0;
}

int16_t monatstage(int16_t monat, int16_t jahr)
{
    jahr = jahrergaenzen(jahr);
    switch (monat) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return schaltjahr(jahr) ? 29 : 28;
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    default:
        // No month, no days.
        return 0;
    }
}

bool datumgueltig(int16_t tag, int16_t monat, int16_t jahr)
{
    jahr = jahrergaenzen(jahr);
    return tag >= 1 && jahr >= kalendererstesjahr && jahr <= kalenderletztesjahr && monat >= 1 && monat <= 12 &&
           tag <= monatstage(monat, jahr);
}

Tagnummer datumzutagnummer(int16_t tag, int16_t monat, int16_t jahr)
{
    jahr = jahrergaenzen(jahr);
    if (!datumgueltig(tag, monat, jahr))
        return -1;
    // January and February 1600 lie before the first March the formula counts from.
    if (jahr == 1600 && monat == 1)
        return tag - 1;
    if (jahr == 1600 && monat == 2)
        return tag + 30;
    int32_t m;
    int32_t j = jahr;
    // Years are counted from March, so that the leap day is the last day of its year; January and
    // February become months 10 and 11 of the year before.
    if (monat >= 3) {
        m = monat - 3;
    } else {
        m = monat + 9;
        --j;
    }
    const int32_t y = j - 1600;
    // 1461 days make four years, 146097 make 400 years, 153 the five months March to July.
    return ((y % 100) * 1461) / 4 + ((y / 100) * 146097) / 4 + (153 * m + 2) / 5 + tag + 59;
}

// The reverse of datumzutagnummer, with January and February 1600 again taken out beforehand.
void tagnummerzudatum(Tagnummer nummer, int16_t& tag, int16_t& monat, int16_t& jahr)
{
    // Only days 0 to 876581 have a date; -1 and anything outside give the empty date.
    if (nummer < 0 || nummer > letztertag) {
        tag = monat = jahr = 0;
        return;
    }
    if (nummer <= 30) {
        tag = static_cast<int16_t>(nummer + 1);
        monat = 1;
        jahr = 1600;
        return;
    }
    if (nummer <= 59) {
        tag = static_cast<int16_t>(nummer - 30);
        monat = 2;
        jahr = 1600;
        return;
    }
    // Day 366 gives t = 1227, d = 1227, y = 0 and u = 1532, so m = 10 and dd = 1: 1 January, and
    // the year goes up to 1601.
    const int32_t t = 4 * (nummer - 59) - 1;
    const int32_t d = 4 * ((t % 146097) / 4) + 3;
    int32_t y = 100 * (t / 146097) + d / 1461;
    const int32_t u = 5 * (((d % 1461) + 4) / 4) - 3;
    int32_t m = u / 153;
    const int32_t dd = ((u % 153) + 5) / 5;
    // m counts from March: 0 to 9 are March to December, 10 and 11 are January and February of the
    // following year.
    if (m < 10) {
        m += 3;
    } else {
        m -= 9;
        ++y;
    }
    tag = static_cast<int16_t>(dd);
    monat = static_cast<int16_t>(m);
    jahr = static_cast<int16_t>(y + 1600);
}

// 0 is Sunday and 6 Saturday; day 0, 1 January 1600, was a Saturday and gives 6.
uint8_t wochentag(Tagnummer nummer)
{
    // Widened so that no day number overflows; a negative remainder keeps its sign as before.
    return static_cast<uint8_t>((static_cast<int64_t>(nummer) + 6) % 7);
}

Tagnummer tagvon(const Tzeitpunkt& z)
{
    // Without this a day of 65537 would be narrowed to 1 and pass for a valid date.
    if (!passtin16(z.tag) || !passtin16(z.monat) || !passtin16(z.jahr))
        return -1;
    return datumzutagnummer(static_cast<int16_t>(z.tag), static_cast<int16_t>(z.monat),
                            static_cast<int16_t>(z.jahr));
}

int32_t sekundevon(const Tzeitpunkt& z)
{
    const int64_t hundertstel =
        ((static_cast<int64_t>(z.stunde) * 60 + z.minute) * 60 + z.sekunde) * 100 + z.hundertstel;
    // Rounded on whole hundredths, so the last half second of a day gives 86400.
    int64_t sekunden = (hundertstel + 50) / 100;
    // Whatever the clock's fields hold, the result stays within 0 and sekundenprotag, both
    // included.
    if (hundertstel < 0 || sekunden < 0)
        sekunden = 0;
    if (sekunden > sekundenprotag)
        sekunden = sekundenprotag;
    return static_cast<int32_t>(sekunden);
}

Tagnummer heute(const Tuhr& uhr)
{
    return tagvon(uhr.jetzt());
}

// Reads the clock anew, so around midnight this and heute may speak of different days. For both
// from one moment, take a single jetzt() and pass it to tagvon and sekundevon.
int32_t sekundenjetzt(const Tuhr& uhr)
{
    return sekundevon(uhr.jetzt());
}

Tagnummer ostersonntag(int32_t jahr)
{
    if (jahr < 1900)
        jahr += 1900;  // a two-digit year; no overflow, since jahr < 1900 here
    if (jahr < 1600 || jahr > 3999)
        return -1;
    // Gauss's rule for the Gregorian calendar with M = 24 and N = 5.
    const int32_t a = jahr % 19;
    const int32_t b = jahr % 4;
    const int32_t c = jahr % 7;
    const int32_t d = (19 * a + 24) % 30;
    const int32_t e = (2 * b + 4 * c + 6 * d + 5) % 7;
    int32_t tag = 22 + d + e;
    int32_t monat = 3;
    if (tag > 31) {
        tag = d + e - 9;
        monat = 4;
        // The rule's two exceptions, each a week earlier: 1981 comes out as 26 April and becomes
        // the 19th, 1954 as the 25th and becomes the 18th.
        if (tag == 26)
            tag = 19;
        else if (tag == 25 && d == 28 && e == 6)
            tag = 18;
    }
    return datumzutagnummer(static_cast<int16_t>(tag), static_cast<int16_t>(monat),
                            static_cast<int16_t>(jahr));
}

// The list is in the order of the calls, not by date, and a day can appear twice: in 2008 Christi
// Himmelfahrt falls on 1 May. A year outside 1600 to 3999, a two-digit one included, gives an
// empty list.
std::vector<Tfeiertag> benanntefeiertage(int16_t jahr)
{
    std::vector<Tfeiertag> liste;
    if (jahr < 1600 || jahr > 3999)
        return liste;
    auto feiertaghinzufuegen = [&liste](Tagnummer nummer, const char* name) { liste.push_back({nummer, name}); };
    const Tagnummer ostern = ostersonntag(jahr);

    feiertaghinzufuegen(datumzutagnummer(1, 1, jahr), "Neujahr");
    feiertaghinzufuegen(datumzutagnummer(1, 5, jahr), "Tag der Arbeit");
    feiertaghinzufuegen(datumzutagnummer(1, 11, jahr), "Allerheiligen");
    if (jahr >= 1990)
        feiertaghinzufuegen(datumzutagnummer(3, 10, jahr), "Tag der Deutschen Einheit");
    else if (jahr >= 1954)
        feiertaghinzufuegen(datumzutagnummer(17, 6, jahr), "Tag der Deutschen Einheit");
    // Buß- und Bettag: the Wednesday 32 days before the fourth Sunday of Advent.
    Tagnummer advent = datumzutagnummer(24, 12, jahr);
    // 24 December may itself be the fourth Sunday of Advent, so the search starts there. In 1996
    // it stops at 22 December, and 32 days earlier is 20 November.
    while (wochentag(advent) != 0)
        --advent;
    feiertaghinzufuegen(advent - 32, "Bu\xC3\x9F- und Bettag");
    feiertaghinzufuegen(datumzutagnummer(24, 12, jahr), "Heiligabend");
    feiertaghinzufuegen(datumzutagnummer(25, 12, jahr), "Erster Weihnachtstag");
    feiertaghinzufuegen(datumzutagnummer(26, 12, jahr), "Zweiter Weihnachtstag");
    feiertaghinzufuegen(datumzutagnummer(31, 12, jahr), "Silvester");
    feiertaghinzufuegen(ostern, "Ostersonntag");
    feiertaghinzufuegen(ostern + 1, "Ostermontag");
    // The distance from Easter fixes the weekday: -2 is a Friday, 39 and 60 are Thursdays.
    feiertaghinzufuegen(ostern - 2, "Karfreitag");
    feiertaghinzufuegen(ostern + 39, "Christi Himmelfahrt");
    feiertaghinzufuegen(ostern + 49, "Pfingstsonntag");
    feiertaghinzufuegen(ostern + 50, "Pfingstmontag");
    feiertaghinzufuegen(ostern + 60, "Fronleichnam");
    return liste;
}

std::vector<Tagnummer> feiertage(int16_t jahr)
{
    std::vector<Tagnummer> liste;
    for (const Tfeiertag& f : benanntefeiertage(jahr))
        liste.push_back(f.tag);
    return liste;
}

const char* feiertagsname(Tagnummer nummer)
{
    if (nummer < 0 || nummer > letztertag)
        return "";
    int16_t tag, monat, jahr;
    tagnummerzudatum(nummer, tag, monat, jahr);
    // The first match wins, so 1 May 2008 is "Tag der Arbeit". The names are string literals and
    // outlive the list.
    for (const Tfeiertag& f : benanntefeiertage(jahr))
        if (f.tag == nummer)
            return f.name;
    return "";
}

bool istfeiertag(Tagnummer nummer)
{
    if (nummer < 0 || nummer > letztertag)
        return false;
    int16_t tag, monat, jahr;
    tagnummerzudatum(nummer, tag, monat, jahr);
    // The list of the last year asked about; a cost walk asks the same year many times.
    thread_local int16_t listenjahr = 0;
    thread_local std::vector<Tagnummer> liste;
    if (jahr != listenjahr) {
        liste = feiertage(jahr);
        // Set after the list, so that a failed allocation does not mark an old list as this
        // year's.
        listenjahr = jahr;
    }
    for (Tagnummer f : liste)
        if (f == nummer)
            return true;
    return false;
}

// Each day in the holiday list counts as weekend, Heiligabend and Silvester too.
bool wochenendtag(Tagnummer nummer)
{
    if (istfeiertag(nummer))
        return true;
    const uint8_t w = wochentag(nummer);
    return w == 0 || w == 6;
}
