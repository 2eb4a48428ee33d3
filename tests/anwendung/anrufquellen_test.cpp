// Calls a softphone or a phone's modem announces start and stop the meter as the line's
// carrier does: the number chooses the entry, the log bears the MODEM mark.
#include <fstream>
#include <iterator>

#include "anwendungsfixture.h"
#include "seriellattrappe.h"

namespace {

using Art = Tanrufmeldung::Art;

// An entry's own tariff that no cell of the grid has: 0.42 DM for the first minute.
Tnummertarif omatarif()
{
    // Both slots cover seconds 0 to 86399, so the hour of a test does not matter. Amounts are in
    // 1/100 Pfennig and times in 1/100 second: 4200 is 0.42 DM, 6000 one minute.
    Tnummertarif t;
    for (int k = 9; k <= 10; ++k)
        t.slot[k - 1] = {static_cast<uint8_t>(k - 9), 0, 86399, 6000, 4200, 1200};
    return t;
}

// Feeds call messages straight into the application in place of a real softphone and reads the
// outcome from the meter, the display and the log file.
class Anrufe : public Anwendung {
protected:
    void SetUp() override
    {
        // The settings file has to be there before a test calls bauen, which starts the
        // application on it. It names baresip and ofono but not the carrier watch, on which a
        // later test depends.
        Anwendung::SetUp();
        std::ofstream(verzeichnis / "WIN.INI", std::ios::binary)
            << "[Fenwo Kostometer]\r\nProtokoll=1\r\n\xDC" "berwachung=1\r\nAnrufquelle=baresip,ofono\r\n";
    }
    void bauenmitoma(Tseriellzugang* seriell = nullptr, bool ersteinstanz = true)
    {
        bauen({testeintrag("040 999", "Tante"), testeintrag("030 1234567", "Oma", omatarif())}, seriell, nullptr,
              ersteinstanz);
    }
    // The defaults describe the usual case: a call out to Oma's number over baresip that begins
    // now. vorher is how long the call has already run, in hundredths of a second.
    void melden(Art art, const std::string& id, const std::string& nummer = "0301234567",
                Trichtung richtung = Trichtung::ausgehend, int64_t vorher = 0, Tanrufquelle q = Tanrufquelle::baresip)
    {
        app->anrufmelden(q, {art, id, nummer, richtung, vorher});
    }
    std::vector<std::string> protokoll() const
    {
        std::ifstream f(verzeichnis / "M\xC3\xA4rz.96", std::ios::binary);
        // Lines are split at LF and the CR is cut off afterwards. A log not yet written gives an
        // empty list.
        std::vector<std::string> zeilen;
        for (std::string z; std::getline(f, z);)
            zeilen.push_back(z.substr(0, z.find('\r')));
        return zeilen;
    }
    // Leaves out the heading line, so that index 0 is the first call.
    std::vector<std::string> eintraege() const
    {
        auto z = protokoll();
        return z.empty() ? z : std::vector<std::string>(z.begin() + 1, z.end());
    }
};

TEST_F(Anrufe, AnOutgoingCallIsChargedByItsNumbersEntryAndLoggedWithTheModemMark)
{
    bauenmitoma();
    EXPECT_EQ(app->anrufquellen(), (Tanrufquellenwahl{false, true, false, true}));
    melden(Art::begonnen, "c1");
    EXPECT_TRUE(app->gespraech().laeuft());
    EXPECT_TRUE(app->gespraech().modemgespraech());
    EXPECT_TRUE(app->stand().lamperot);
    EXPECT_EQ(app->stand().eintrag, position("Oma"));
    // 70 ticks of 60 hundredths are 4200 hundredths, the 42 seconds expected below. That is still
    // within the first minute, so one charge of 0.42 is due.
    for (int i = 0; i < 70; ++i)
        ticken(60);  // the window's 600 ms
    EXPECT_EQ(app->stand().dauertext, "0:42");
    EXPECT_TRUE(app->gespraech().laeuft()) << "the line shows no carrier, the softphone's call goes on";
    melden(Art::beendet, "c1");
    EXPECT_FALSE(app->gespraech().laeuft());
    EXPECT_FALSE(app->stand().lamperot);
    EXPECT_EQ(eintraege(), std::vector<std::string>{
                               "04.M\xE4r.1996  10:00:00  10:00:42  00:00:42  0.42  0.42   MODEM  Oma (030 1234567)"});
}

TEST_F(Anrufe, ANumberWithoutEntryIsChargedByTheGridAndInternationalFormsFindTheirEntry)
{
    bauenmitoma();
    // The grid cell is what prices a number that no entry has, so it is set before the call.
    app->zellewaehlen(zellevon({Ttarifzeit::vormittag, Ttarifzone::city}));
    melden(Art::begonnen, "c1", "0891234");
    EXPECT_EQ(app->stand().eintrag, 0);
    ticken(3000);
    melden(Art::beendet, "c1");
    // The international form 0049 30 stands for 030, so the call is charged as Oma's and not by
    // the grid cell chosen above.
    melden(Art::begonnen, "c2", "0049301234567", Trichtung::unbekannt, 0, Tanrufquelle::ofono);
    EXPECT_EQ(app->stand().eintrag, position("Oma"));
    ticken(1000);
    // The end message carries no number; source and id are enough to find the call.
    melden(Art::beendet, "c2", "", Trichtung::unbekannt, 0, Tanrufquelle::ofono);
    const auto z = eintraege();
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0], "04.M\xE4r.1996  10:00:00  10:00:30  00:00:30  0.12  0.12   MODEM  City") << "City Vormittag, no entry";
    EXPECT_EQ(z[1].substr(z[1].size() - 24), "MODEM  Oma (030 1234567)");
}

TEST_F(Anrufe, IncomingCallsCountOnlyWhenTicked)
{
    bauenmitoma();
    melden(Art::begonnen, "ein", "0301234567", Trichtung::eingehend);
    EXPECT_FALSE(app->gespraech().laeuft());
    melden(Art::beendet, "ein");
    // The modem values are set as a whole, so the current ones are taken over and a single field
    // is changed.
    Tmodemwerte m = app->einstellungen().modem;
    m.eingehend = true;
    app->modemwertesetzen(m);
    melden(Art::begonnen, "ein2", "0301234567", Trichtung::eingehend);
    EXPECT_TRUE(app->gespraech().laeuft());
}

TEST_F(Anrufe, ACallThatRanAlreadyIsMeteredFromWhenItBecameActive)
{
    bauenmitoma();
    uhr.vorstellensekunden(45);  // 10:00:45
    // 3000 hundredths before 10:00:45 is 10:00:15. The 15 seconds ticked afterwards bring the end
    // to 10:01:00 and the length to 45 seconds.
    melden(Art::begonnen, "c1", "0301234567", Trichtung::ausgehend, 30 * 100);
    EXPECT_EQ(app->stand().dauertext, "0:30");
    ticken(1500);
    melden(Art::beendet, "c1");
    // The first 41 characters hold the date, begin, end and length; the amounts after them are not
    // the subject here.
    EXPECT_EQ(eintraege().at(0).substr(0, 41), "04.M\xE4r.1996  10:00:15  10:01:00  00:00:45");
    // More than a day back is no time a call has run: metered from now.
    melden(Art::begonnen, "c2", "0301234567", Trichtung::ausgehend, hundertstelprotag + 100);
    EXPECT_EQ(app->stand().dauertext, "0:00");
}

TEST_F(Anrufe, CallsThatOverlapOrFollowEachOtherAreEachLogged)
{
    bauenmitoma();
    melden(Art::begonnen, "a", "040999");
    ticken(1000);
    // The second call comes from another source while the first still runs. The meter stays with
    // the first until it ends, then takes up the second with the 20 seconds it has already run.
    melden(Art::begonnen, "b", "0301234567", Trichtung::ausgehend, 0, Tanrufquelle::ofono);
    ticken(2000);
    melden(Art::beendet, "a");  // b runs on and is metered from its own begin
    EXPECT_TRUE(app->gespraech().laeuft());
    EXPECT_EQ(app->stand().eintrag, position("Oma"));
    EXPECT_EQ(app->stand().dauertext, "0:20");
    ticken(500);
    melden(Art::beendet, "b", "", Trichtung::unbekannt, 0, Tanrufquelle::ofono);
    // One right after the other, between two ticks.
    melden(Art::begonnen, "c", "0301234567");
    // Only the clock is moved and no tick follows, so the messages themselves must fix the begin
    // and end of each call.
    uhr.vorstellensekunden(7);
    melden(Art::beendet, "c");
    melden(Art::begonnen, "d", "040999");
    uhr.vorstellensekunden(3);
    melden(Art::beendet, "d");
    const auto z = eintraege();
    ASSERT_EQ(z.size(), 4u);
    // Skips the 11 characters of the date and two blanks, then takes begin, end and length. The
    // first two calls overlap from 10:00:10 to 10:00:30 and each is logged in full.
    EXPECT_EQ(z[0].substr(13, 28), "10:00:00  10:00:30  00:00:30");
    EXPECT_NE(z[0].find("Tante (040 999)"), std::string::npos);
    EXPECT_EQ(z[1].substr(13, 28), "10:00:10  10:00:35  00:00:25");
    EXPECT_EQ(z[2].substr(13, 28), "10:00:35  10:00:42  00:00:07");
    EXPECT_EQ(z[3].substr(13, 28), "10:00:42  10:00:45  00:00:03");
}

TEST_F(Anrufe, TheCarrierRulesHoldTheUsersCallAndTheWatchSwitch)
{
    Tstellseriell seriell;
    bauenmitoma(&seriell);
    // The user's own call goes on through a softphone's call.
    app->start();
    melden(Art::begonnen, "a");
    melden(Art::beendet, "a");
    EXPECT_TRUE(app->gespraech().laeuft());
    EXPECT_FALSE(app->gespraech().modemgespraech());
    app->stopp();
    // Unticking the watch stops a call at the next tick; without the watch nothing starts.
    melden(Art::begonnen, "b");
    EXPECT_TRUE(app->gespraech().modemgespraech());
    // Switching the watch off empties the set of sources at once, but the running call ends only
    // with the tick that follows.
    app->ueberwachungsetzen(false);
    EXPECT_EQ(app->anrufquellen(), (Tanrufquellenwahl{false, false, false, false}));
    ticken(60);
    EXPECT_FALSE(app->gespraech().laeuft());
    melden(Art::begonnen, "c");
    EXPECT_FALSE(app->gespraech().laeuft());
    // The carrier watch counts only when it is chosen.
    app->ueberwachungsetzen(true);
    // The line now shows a carrier, which starts nothing as long as the carrier watch is not among
    // the chosen sources.
    seriell.ports[1] = true;
    ticken(60);
    EXPECT_FALSE(app->gespraech().laeuft()) << "Anrufquelle names no carrier watch";
    Tmodemwerte m = app->einstellungen().modem;
    // The carrier is already up when its source is chosen, and the next tick starts a call for it
    // without a new rise of the line.
    m.anrufquellen.traeger = true;
    app->modemwertesetzen(m);
    ticken(60);
    EXPECT_TRUE(app->gespraech().modemgespraech());
}

TEST_F(Anrufe, ASecondInstanceLeavesTheCallsToTheFirst)
{
    // The settings name two sources, yet a second instance reports none as active, so one call is
    // not metered and logged twice.
    bauenmitoma(nullptr, false);
    EXPECT_EQ(app->anrufquellen(), (Tanrufquellenwahl{false, false, false, false}));
    melden(Art::begonnen, "a");
    EXPECT_FALSE(app->gespraech().laeuft());
}

TEST_F(Anrufe, ASourceThatCannotBeReachedIsToldOnceAnOutage)
{
    bauenmitoma();
    // Clears what starting up has reported, so the counts below concern only the source.
    app->meldungenabholen();
    // The four values are the address, the result of the last try, the messages discarded and the
    // calls over the limit, as the status texts below show.
    const Tquellenstand weg{"127.0.0.1:4444", Tergebnis::fehler("Verbindung abgelehnt"), 0, 0};
    app->quellenstand(Tanrufquelle::baresip, weg);
    app->quellenstand(Tanrufquelle::baresip, weg);
    auto m = meldungen(Tmeldung::Art::quelle);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].text, "Softphone (baresip) unter 127.0.0.1:4444 ist nicht erreichbar: Verbindung abgelehnt. "
                         "Das Kostometer versucht es weiter.");
    // Another error text during the same outage is no new outage, so it is not reported.
    for (int i = 0; i < 10; ++i)
        app->quellenstand(Tanrufquelle::baresip, Tquellenstand{"127.0.0.1:4444", Tergebnis::fehler("keine Antwort"), 0, 0});
    EXPECT_TRUE(meldungen(Tmeldung::Art::quelle).empty()) << "told once, not at every try";
    // An empty result means connected. This ends the outage, so the next failure is reported
    // again, now as an interrupted connection and not as an unreachable one.
    app->quellenstand(Tanrufquelle::baresip, Tquellenstand{"127.0.0.1:4444", {}, 3, 0});
    EXPECT_EQ(app->stand().quellentext, "Softphone (baresip) 127.0.0.1:4444: verbunden; 3 fehlerhafte Meldungen verworfen");
    app->quellenstand(Tanrufquelle::baresip, weg);
    app->quellenstand(Tanrufquelle::baresip, weg);
    m = meldungen(Tmeldung::Art::quelle);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].text, "Die Verbindung zu Softphone (baresip) unter 127.0.0.1:4444 ist unterbrochen: Verbindung "
                         "abgelehnt. Das Kostometer verbindet sich wieder, sobald es erreichbar ist.");
    // A source without an address is listed by its name alone, and each source has a line of its
    // own.
    app->quellenstand(Tanrufquelle::ofono, Tquellenstand{"", {}, 0, 2});
    EXPECT_EQ(app->stand().quellentext, "Softphone (baresip) 127.0.0.1:4444: Verbindung abgelehnt\n"
                                        "oFono: verbunden; 2 Anrufe \xC3\xBC" "ber der Grenze nicht verfolgt");
    // No state at all removes the source's line, unlike a failed one, which stays listed with its
    // error.
    app->quellenstand(Tanrufquelle::baresip, std::nullopt);
    app->quellenstand(Tanrufquelle::ofono, std::nullopt);
    EXPECT_EQ(app->stand().quellentext, "");
}

}  // namespace
