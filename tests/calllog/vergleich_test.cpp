#include "calllog/vergleich.h"

#include <gtest/gtest.h>

#include "tariff/tariftabellen.h"
#include "tariff/telekomtarif.h"

namespace {

// March 1996: Monday the 4th, Saturday the 9th, Sunday the 10th; no public holiday.
const char* const maerz =
    "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n"
    // A: Monday 10:00:00, 61 s
    "04.M\xE4r.1996  10:00:00  10:01:01  00:01:01  0.46  0.46  Oma (030 1234)\r\n"
    // C: Monday 11:59:30, 60 s
    "04.M\xE4r.1996  11:59:30  12:00:30  00:01:00  0.24  0.70   MODEM\r\n"
    // B: Saturday 14:00:00, 120 s
    "09.M\xE4r.1996  14:00:00  14:02:00  00:02:00  unb.  0.70\r\n"
    // D: begun on Sunday 23:59:00, ended on Monday, 120 s
    "11.M\xE4r.1996  23:59:00  00:01:00  00:02:00  0.36  1.06\r\n"
    "12.M\xE4r.1996  1?:00:00  kaputt\r\n";

}  // namespace

TEST(Vergleich, BuiltInNahUntil1995)
{
    // Nah until 1995: Normal 60 s, Billig 120 s per unit, 0.23 DM a unit.
    //   A  working day 10:00 Normal: 61 s / 60 s = 1.02, 2 units begun = 0.46
    //   C  working day 11:59 Normal: 60 s / 60 s = 1 unit                = 0.23
    //   B  Saturday Billig: 120 s / 120 s = 1 unit                       = 0.23
    //   D  Sunday 23:59 Billig: 120 s / 120 s = 1 unit                   = 0.23
    //   together 1.15; logged 0.46 + 0.24 + 0.36 = 1.06 with B unknown, against which
    //   stand A + C + D = 0.46 + 0.23 + 0.23 = 0.92: a difference of -0.14
    const Tvergleich v = vergleichen(monatsdatenlesen(maerz), Tzonentarif{Ttarifzone::nah});
    ASSERT_EQ(v.neu.size(), 4u);
    EXPECT_NEAR(v.neu[0]->dm(), 0.46, 1e-9);
    EXPECT_NEAR(v.neu[1]->dm(), 0.23, 1e-9);
    EXPECT_NEAR(v.neu[2]->dm(), 0.23, 1e-9);
    EXPECT_NEAR(v.neu[3]->dm(), 0.23, 1e-9);
    EXPECT_NEAR(v.neusumme.dm(), 1.15, 1e-9);
    EXPECT_NEAR(v.altsumme.dm(), 1.06, 1e-9);
    EXPECT_NEAR(v.neubekannt.dm(), 0.92, 1e-9);
    EXPECT_NEAR(v.altbekannt.dm(), 1.06, 1e-9);
    EXPECT_NEAR(v.differenz().dm(), -0.14, 1e-9);
    EXPECT_EQ(v.altunbekannt, 1);
    EXPECT_EQ(v.nichtlesbar, 1);
    EXPECT_EQ(v.nichtberechnet, 0);
}

TEST(Vergleich, R50PresetEntry)
{
    // R50 preset, 12 Pfennig a unit:
    //   A  Monday 10:00:00, window 4 (09:00-11:59, 26 s): units at :00, :26, :52
    //      cover 61 s, 3 units = 0.36
    //   C  Monday 11:59:30: window 4 ends 11:59:00.00, no window covers it, so
    //      Standard 1 (30 s): 11:59:30 and 12:00:00, 2 units = 0.24
    //   B  Saturday 14:00: no weekend window, Standard 2 (45 s): 45, 90, 135 s,
    //      3 units = 0.36
    //   D  Sunday 23:59:00: window 8 (weekend 21:00-23:59, 60 s) to 24:00:00.00,
    //      which is still Sunday and in no window: Standard 2 (45 s) to Monday
    //      00:00:45, then window 1 (working days 00:00-01:59, 60 s): 3 units = 0.36
    //   together 0.36 + 0.24 + 0.36 + 0.36 = 1.32; without B 0.96 against the
    //   logged 1.06: a difference of -0.10
    Tnummertarif r50;
    telekomtarif(r50, 2);
    const Tvergleich v = vergleichen(monatsdatenlesen(maerz), r50);
    ASSERT_EQ(v.neu.size(), 4u);
    EXPECT_NEAR(v.neu[0]->dm(), 0.36, 1e-9);
    EXPECT_NEAR(v.neu[1]->dm(), 0.24, 1e-9);
    EXPECT_NEAR(v.neu[2]->dm(), 0.36, 1e-9);
    EXPECT_NEAR(v.neu[3]->dm(), 0.36, 1e-9);
    EXPECT_NEAR(v.neusumme.dm(), 1.32, 1e-9);
    EXPECT_NEAR(v.differenz().dm(), -0.10, 1e-9);
}

TEST(Vergleich, BuiltInBandsAndZones)
{
    const Tagnummer montag = datumzutagnummer(4, 3, 1996);
    using enum Ttarifzone;
    struct Fall {
        Tagnummer tag;
        int32_t beginn, dauer;
        Ttarifzone zone;
        double kosten;
    } faelle[] = {
        {montag, 10 * 3600, 0, nah, 0},                    // 0 s costs nothing
        {montag, 10 * 3600, 1, ort, 0.23},                 // Ort Normal, 360 s
        {montag, 10 * 3600, 361, ort, 0.46},
        {montag, 10 * 3600, 90, city, 0.12},               // City Vormittag, 90 s
        {montag, 10 * 3600, 91, city, 0.24},
        {montag, 3 * 3600, 240, r200, 0.24},               // R200 Nacht, 120 s
        {montag + 5, 10 * 3600, 43, fern, 0.36},           // Saturday: Fern Freizeit, 20 s
        {montag, 10 * 3600, 60, Ttarifzone(0), -1},        // no such zone
        {-1, 10 * 3600, 60, nah, -1},
    };
    for (const Fall& f : faelle) {
        Tanruf a;
        tagnummerzudatum(f.tag, a.tag, a.monat, a.jahr);
        a.beginn = f.beginn;
        a.ende = (f.beginn + f.dauer) % 86400;
        a.dauer = f.dauer;
        const auto k = anrufkosten(a, Tzonentarif{f.zone});
        EXPECT_NEAR(k ? k->dm() : -1, f.kosten, 1e-9) << int(f.zone) << " " << f.beginn << " " << f.dauer;
    }
}
