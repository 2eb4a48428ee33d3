// The cost of a call by a provider: every block rule, the fee, the day kinds with the
// meter's holidays, windows over midnight, a block that begins in the next window,
// validity dates, prefixes; and which destination a number goes to.
#include "tariff/anbieter.h"

#include <gtest/gtest.h>

#include "tariff/preisliste.h"
#include "tariff/tarif.h"

namespace {

Tagnummer tag(int t, int m, int j)
{
    return datumzutagnummer(int16_t(t), int16_t(m), int16_t(j));
}

int32_t uhr(int h, int m, int s = 0)
{
    return h * 3600 + m * 60 + s;
}

// Six invented providers, one block rule each but Blau and Mond.
const char* const liste =
    "Anbieter;Vorwahl;Ziel;Tage;Von;Bis;Preis;Takt;Einwahl;G\xC3\xBCltig ab;G\xC3\xBCltig bis\n"
    // 60/1, day and night on working days, the night over midnight; the weekend cheap.
    "Tele Blau;01019;Fern;Mo-Fr;08:00;18:00;9,9;60/1;;;1996-06-30\n"
    "Tele Blau;;Fern;Mo-Fr;18:00;08:00;5;60/1;;;1996-06-30\n"
    "Tele Blau;;Fern;Sa-So;00:00;24:00;3;60/1;;;1996-06-30\n"
    "Tele Blau;;Fern;Mo-So;00:00;24:00;8;60/1;;1996-07-01;\n"
    // 60/60 with a fee.
    "Tele Gr\xC3\xBCn;01013;Fern;Mo-So;00:00;24:00;12;60/60;5\n"
    // 1/1, and the exact sum: a price of 1 Pfennig a minute.
    "Tele Rot;01070;City;Mo-So;00:00;24:00;1;1/1\n"
    // Saturday and Sunday apart; only working hours on weekdays.
    "Tele Lila;010011;R200;Mo-Fr;08:00;18:00;10;60/60\n"
    "Tele Lila;;R200;Sa;00:00;24:00;7;60/60\n"
    "Tele Lila;;R200;So;00:00;24:00;4;60/60\n"
    // 60/60, the next block in the next window.
    "Tele Gelb;01050;Fern;Mo-So;08:00;18:00;10;60/60;2,5\n"
    "Tele Gelb;;Fern;Mo-So;18:00;08:00;6;60/60\n"
    // Number prefixes, and a zone for what matches none.
    "Tele Mond;01024;0;Mo-So;00:00;24:00;10;30/6\n"
    "Tele Mond;;0171;Mo-So;00:00;24:00;39;30/6\n"
    "Tele Mond;;00;Mo-So;00:00;24:00;60;30/6\n"
    "Tele Mond;;0043;Mo-So;00:00;24:00;45;30/6\n"
    "Tele Mond;;City;Mo-So;00:00;24:00;2;30/6\n";

const std::vector<Tanbieter>& anbieter()
{
    static const std::vector<Tanbieter> a = [] {
        Tpreisliste l = preislistelesen(liste);
        EXPECT_TRUE(l.ok()) << (l.fehler.empty() ? "" : fehlertext(l.fehler.front()));
        return l.anbieter;
    }();
    return a;
}

Tanbietertarif tarif(const char* name, Ttarifzone zone)
{
    const Tanbieter* a = anbietersuchen(anbieter(), name);
    EXPECT_NE(a, nullptr) << name;
    return a ? anbietertarif(*a, zone).value_or(Tanbietertarif{}) : Tanbietertarif{};
}

TEST(Anbieterkosten, EveryBlockRuleFeeDayKindWindowAndValidity)
{
    using enum Ttarifzone;
    const Tagnummer montag = tag(4, 3, 1996), donnerstag = tag(7, 3, 1996), freitag = tag(8, 3, 1996);
    const Tagnummer samstag = tag(9, 3, 1996), karfreitag = tag(5, 4, 1996), sonntag = tag(10, 3, 1996);
    const Tagnummer heiligabend94 = tag(24, 12, 1994);  // a Saturday and a holiday
    const struct Fall {
        const char* was;
        Tanbietertarif tarif;
        Tbeginn beginn;
        int64_t dauer;                  // hundredths of a second
        std::optional<int64_t> pfennig;
        int64_t angebrochen, block;     // hundredths: the gauge's block
    } faelle[] = {
        // 60/1: one block of a minute, then seconds.
        {"60/1, the first block", tarif("Tele Blau", fern), {montag, uhr(10, 0)}, 6000, 10, 0, 6000},
        {"60/1, within the first block", tarif("Tele Blau", fern), {montag, uhr(10, 0)}, 2000, 10, 2000, 6000},
        {"60/1, a second block begun", tarif("Tele Blau", fern), {montag, uhr(10, 0)}, 6050, 10, 50, 100},
        {"60/1, 5:00 is 49.5 Pf, half up", tarif("Tele Blau", fern), {montag, uhr(10, 0)}, 30000, 50, 0, 100},
        // 60/60 with a fee of 5 Pf: 61 s are two blocks.
        {"60/60 and a fee", tarif("Tele Gr\xC3\xBCn", fern), {montag, uhr(10, 0)}, 6100, 29, 100, 6000},
        {"60/60, half a block", tarif("Tele Gr\xC3\xBCn", fern), {montag, uhr(10, 0)}, 9000, 29, 3000, 6000},
        // 1/1 at 1 Pf a minute: summed exactly, rounded once (blocks rounded alone would be 0).
        {"1/1, 59 s", tarif("Tele Rot", city), {montag, uhr(10, 0)}, 5900, 1, 0, 100},
        {"1/1, 30 s is half a Pfennig", tarif("Tele Rot", city), {montag, uhr(10, 0)}, 3000, 1, 0, 100},
        {"1/1, 29 s", tarif("Tele Rot", city), {montag, uhr(10, 0)}, 2900, 0, 0, 100},
        {"1/1, a hundredth into a second", tarif("Tele Rot", city), {montag, uhr(10, 0)}, 2901, 1, 1, 100},
        // A block that begins in the next window has that window's price.
        {"60/1 from day into night", tarif("Tele Blau", fern), {montag, uhr(17, 59, 30)}, 12000, 15, 0, 100},
        {"60/60 from day into night", tarif("Tele Gelb", fern), {montag, uhr(17, 59, 30)}, 9000, 19, 3000, 6000},
        {"an hour over the window's end", tarif("Tele Blau", fern), {montag, uhr(17, 30)}, 360000, 447, 0, 100},
        // Over midnight each moment goes by its own day: Friday's night, then Saturday.
        {"Thursday night into Friday", tarif("Tele Blau", fern), {donnerstag, uhr(23, 59)}, 12000, 10, 0, 100},
        {"Friday night into Saturday", tarif("Tele Blau", fern), {freitag, uhr(23, 59)}, 12000, 8, 0, 100},
        {"Sunday into Monday's night", tarif("Tele Blau", fern), {sonntag, uhr(23, 59)}, 12000, 8, 0, 100},
        // The meter's holidays count as Sundays, also on a Saturday.
        {"Good Friday is a Sunday", tarif("Tele Blau", fern), {karfreitag, uhr(10, 0)}, 6000, 3, 0, 6000},
        {"Sa", tarif("Tele Lila", r200), {samstag, uhr(10, 0)}, 6000, 7, 0, 6000},
        {"So", tarif("Tele Lila", r200), {sonntag, uhr(10, 0)}, 6000, 4, 0, 6000},
        {"a holiday on a Saturday is So", tarif("Tele Lila", r200), {heiligabend94, uhr(10, 0)}, 6000, 4, 0, 6000},
        {"Good Friday, no working-day price", tarif("Tele Lila", r200), {karfreitag, uhr(10, 0)}, 6000, 4, 0, 6000},
        // Validity: the old prices to 30 June, the new from 1 July, block by block.
        {"valid from 1 July", tarif("Tele Blau", fern), {tag(1, 7, 1996), uhr(10, 0)}, 6000, 8, 0, 6000},
        {"into the new prices at midnight", tarif("Tele Blau", fern), {tag(30, 6, 1996), uhr(23, 59)}, 12000, 11, 0, 100},
        // No row holds where a block begins: no price.
        {"before the working hours", tarif("Tele Lila", r200), {montag, uhr(7, 59, 30)}, 6000, std::nullopt, 0, 0},
        {"a block after the working hours", tarif("Tele Lila", r200), {montag, uhr(17, 59, 30)}, 9000, std::nullopt, 0, 0},
        // A fee of 2,5 Pf and 10 Pf: 12.5 rounds up.
        {"a fee with a half", tarif("Tele Gelb", fern), {montag, uhr(10, 0)}, 6000, 13, 0, 6000},
        // No length: nothing to pay where a row holds, no price where none does.
        {"no length", tarif("Tele Gr\xC3\xBCn", fern), {montag, uhr(10, 0)}, 0, 0, 0, 6000},
        {"no length and no row", tarif("Tele Lila", r200), {montag, uhr(7, 0)}, 0, std::nullopt, 0, 0},
        {"no day", tarif("Tele Gr\xC3\xBCn", fern), {-1, uhr(10, 0)}, 6000, std::nullopt, 0, 0},
        // The clock's 86400 is the next day's midnight.
        {"the day's last half second", tarif("Tele Blau", fern), {freitag, 86400}, 6000, 3, 0, 6000},
    };
    for (const Fall& f : faelle) {
        const Tkosten k = kosten(f.tarif, f.beginn, {f.dauer});
        EXPECT_EQ(k.betrag, f.pfennig ? std::optional(Tbetrag::pfennig(*f.pfennig)) : std::nullopt) << f.was;
        if (!f.pfennig)
            continue;
        EXPECT_EQ(k.angebrochen.hundertstel, f.angebrochen) << f.was;
        EXPECT_EQ(k.einheit.hundertstel, f.block) << f.was;
        EXPECT_EQ(k.band, std::nullopt) << f.was;
    }
}

TEST(Anbieterkosten, TheRunningCallIsTheCallOfItsLength)
{
    // Second by second over a change of window, the cost so far never falls and ends
    // where the whole call does.
    const Tanbietertarif t = tarif("Tele Gelb", Ttarifzone::fern);
    const Tbeginn b{tag(4, 3, 1996), uhr(17, 58, 10)};
    std::optional<Tbetrag> vorher;
    for (int s = 1; s <= 400; ++s) {
        const auto k = kosten(t, b, Tdauer::sekunden(s)).betrag;
        ASSERT_TRUE(k) << s;
        if (vorher) {
            EXPECT_GE(*k, *vorher) << s;
        }
        vorher = k;
    }
    // Seven blocks: 17:58:10 and 17:59:10 at 10, five from 18:00:10 at 6, and the fee of 2,5.
    EXPECT_EQ(*vorher, Tbetrag::pfennig(53));
}

TEST(Anbieterziel, TheLongestPrefixThenTheZone)
{
    const Tanbieter& mond = *anbietersuchen(anbieter(), "tele mond");
    const struct {
        const char* nummer;
        std::optional<Ttarifzone> zone;
        const char* ziel;  // none: ""
    } faelle[] = {
        {"0171/123 4567", std::nullopt, "0171"},
        {"+43 1 2345", std::nullopt, "0043"},
        {"+49 30 123", std::nullopt, "00"},
        {"(030) 12 34-5", std::nullopt, "0"},
        {"1234567", Ttarifzone::city, "City"},
        {"1234567", Ttarifzone::fern, ""},
        {"1234567", std::nullopt, ""},
        {"", Ttarifzone::city, "City"},
    };
    for (const auto& f : faelle) {
        const auto t = anbietertarif(mond, Tzielangabe{f.nummer, f.zone});
        EXPECT_EQ(t ? t->ziel : std::string(), f.ziel) << f.nummer;
        if (!t)
            continue;
        EXPECT_EQ(t->anbieter, "01024 Tele Mond");
        EXPECT_EQ(t->takt, (Ttakt{30, 6}));
    }
    EXPECT_TRUE(zonenoetig(mond, "1234567"));
    EXPECT_FALSE(zonenoetig(mond, "0171 1"));
    EXPECT_TRUE(nurzonen(*anbietersuchen(anbieter(), "Tele Blau")));
    EXPECT_FALSE(nurzonen(mond));
}

TEST(Anbietertarif, NamedAndInForceByItsRows)
{
    const Ttarif t = tarif("Tele Blau", Ttarifzone::fern);
    EXPECT_EQ(tarifname(t), "01019 Tele Blau");
    EXPECT_TRUE(inkraft(t, tag(1, 1, 1990)));
    const Ttarif lila = tarif("Tele Lila", Ttarifzone::r200);
    EXPECT_TRUE(inkraft(lila, tag(1, 1, 2000)));
    // Rows that have all run out.
    Tanbietertarif alt = tarif("Tele Blau", Ttarifzone::fern);
    alt.zeilen.pop_back();
    EXPECT_TRUE(inkraft(alt, tag(30, 6, 1996)));
    EXPECT_FALSE(inkraft(alt, tag(1, 7, 1996)));
    EXPECT_EQ(tarifband(t, {tag(4, 3, 1996), uhr(10, 0)}), std::nullopt);
}

}  // namespace
