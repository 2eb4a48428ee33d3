// The chosen phone book entry below the windows: its tariff prices a running call and a
// typed duration, and dropping it charges by the grid's cell again.
#include "anwendung/anwendung.h"

#include <gtest/gtest.h>

#include <string>

#include "anwendungsfixture.h"

namespace {

constexpr int city = 5, fern = 8, freizeit = 3, vormittag = 4;

class Eintragswahl : public Anwendung {
protected:
    void SetUp() override
    {
        Anwendung::SetUp();
        bauen({eintrag("0301234", "Oma")});  // R50: on Monday 10:00 units of 26 s at 12 Pfennig
    }
    // The grid's amount at a column (zone + 1) and row (band).
    std::optional<Tbetrag> zelle(int spalte, int zeile) const
    {
        return app->stand().anzeige->betraege[static_cast<size_t>(zeile)][static_cast<size_t>(spalte)];
    }
    int32_t zeiger() const { return app->stand().zeiger.value_or(-1); }
};

TEST_F(Eintragswahl, TheChosenTariffDrivesCostAndGaugeOfARunningCall)
{
    app->eintragwaehlen(position("Oma"));
    app->start();
    const struct { int schritt; const char* dauer; const char* kosten; int32_t zeiger; } schritte[] = {
        {0, "0:00", "0.12", 0},
        {13, "0:13", "0.12", 500},
        {13, "0:26", "0.12", 0},   // the call ends with its first unit
        {1, "0:27", "0.24", 38},   // 1 s of 26 into the second
        {38, "1:05", "0.36", 500},
    };
    std::string vorher;
    for (const auto& s : schritte) {
        gesagt();
        ticken(s.schritt * 100);
        EXPECT_EQ(app->stand().dauertext, s.dauer);
        EXPECT_EQ(app->stand().kostentext, s.kosten) << s.dauer;
        EXPECT_EQ(zeiger(), s.zeiger) << s.dauer;
        // The call's first unit sounds at its first refresh, whatever was shown before.
        const bool neueeinheit = vorher != s.kosten || s.schritt == 0;
        EXPECT_EQ(gesagt().toene("remind.wav"), neueeinheit ? 1 : 0) << s.dauer;
        vorher = s.kosten;
    }
    EXPECT_EQ(zelle(city, vormittag), Tbetrag::pfennig(12)) << "the grid follows the shown duration";
    EXPECT_EQ(zelle(fern, vormittag), Tbetrag::pfennig(72));
}

TEST_F(Eintragswahl, WithAnEntryChosenAndNoCallTheCostIsTheTypedDurationsUnderItsTariff)
{
    app->zellewaehlen({city, freizeit});
    app->dauertippen("5:30");
    ASSERT_EQ(app->stand().kostentext, "0.36");
    ASSERT_EQ(zeiger(), 200);

    app->eintragwaehlen(position("Oma"));
    const struct { const char* dauer; int64_t zelle; const char* kosten; int32_t zeiger; } faelle[] = {
        {"5:30", 36, "1.56", 692}, {"12", 60, "3.36", 692}, {"0:27", 12, "0.24", 38},
        {"0:00", 0, "0.12", 0},
    };
    for (const auto& f : faelle) {
        app->dauertippen(f.dauer);
        EXPECT_EQ(app->stand().kostentext, f.kosten) << f.dauer;
        EXPECT_EQ(zeiger(), f.zeiger) << f.dauer;
        EXPECT_EQ(zelle(city, freizeit), Tbetrag::pfennig(f.zelle)) << f.dauer;
    }
}

TEST_F(Eintragswahl, DroppingTheChoiceChargesByTheTelekomTariffAgain)
{
    app->zellewaehlen({city, vormittag});  // the cell first: a cell chosen later would drop the entry
    app->eintragwaehlen(position("Oma"));
    app->start();
    ticken(2700);
    ASSERT_EQ(app->stand().kostentext, "0.24");

    app->eintragwaehlen(0);
    EXPECT_EQ(app->stand().eintrag, 0);
    EXPECT_EQ(app->gespraech().eintragstarif(), std::nullopt);
    EXPECT_EQ(app->stand().kostentext, "0.12") << "City Vormittag: one unit of 90 s";
    EXPECT_EQ(zeiger(), 300);
    EXPECT_TRUE(app->stand().laeuft);
}

}  // namespace
