// A call through another provider: the choice, what the display and the title show while
// it runs, its log line, the zone asked once for an entry, the store, and the number the
// modem dials.
#include "anwendung/anwendung.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "anwendungsfixture.h"
#include "calllog/protokoll.h"
#include "eintraege.h"
#include "remote/fernbefehl.h"
#include "stelluhr.h"
#include "tariff/preisliste.h"
#include "testhilfen.h"

namespace {

// The two providers are priced in different ways: Sprechfunk Nord by zone, with a fee of 5 Pf a
// call, and Tele Blau by number prefix without one. The tests use both the prices and the order,
// in which Tele Blau comes second.
const std::string liste =
    "Anbieter;Vorwahl;Ziel;Tage;Von;Bis;Preis;Takt;Einwahl\n"
    "Sprechfunk Nord;010055;Fern;Mo-So;00:00;24:00;16;60/60;5\n"
    "Sprechfunk Nord;010055;R50;Mo-So;00:00;24:00;12;60/60;5\n"
    "Tele Blau;01081;0171;Mo-So;00:00;24:00;49;60/1\n"
    "Tele Blau;01081;030;Mo-So;00:00;24:00;9;60/1\n";

// Runs the whole application on files in the test's own directory with a clock the test sets.
// Nothing is started until a test calls bauen, so each one chooses its phone book and whether a
// price list exists.
class Anbieterwahl : public Verzeichnistest {
protected:
    // Monday, 4 March 1996, 10:00:00.00.
    Anbieterwahl() : uhr(Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0}) {}

    // Writes the files first and then starts an application on them, so a second call acts as a
    // restart. The zone file is not touched here, which lets answers outlive that restart. An
    // ASSERT that fails in here leaves only this helper; the test body goes on.
    void bauen(const std::vector<Tbucheintrag>& buch = {}, bool mitliste = true)
    {
        Ttelefonbuch b;
        for (const Tbucheintrag& e : buch)
            b.eintraganhaengen(e);
        ASSERT_TRUE(b.buchspeichern(verzeichnis / "kostometer.CST"));
        if (mitliste)
            ASSERT_TRUE(anbieterdateischreiben(anbieterdatei(), preislistelesen(liste).anbieter));
        Tanwendungsdienste d;
        d.uhr = &uhr;
        d.dateien = {verzeichnis, verzeichnis / "kostometer.CST", verzeichnis / "WIN.INI", anbieterdatei(),
                     verzeichnis / "kostometer-zonen.csv"};
        app = std::make_unique<Tanwendung>(d);
        app->starten();
        // letztezeile reads the log, so logging is switched on for every test.
        app->protokollsetzen(true);
    }
    std::filesystem::path anbieterdatei() const { return verzeichnis / "kostometer-anbieter.csv"; }
    // Providers are chosen by positions from 1, as 0 stands for the Telekom. An unknown name fails
    // the test and falls back to that 0.
    int anbieter(const char* name) const
    {
        for (size_t i = 0; i < app->anbieter().size(); ++i)
            if (app->anbieter()[i].name == name)
                return int(i) + 1;
        ADD_FAILURE() << name;
        return 0;
    }
    std::string letztezeile() const
    {
        std::ifstream ein(verzeichnis / "M\xC3\xA4rz.96", std::ios::binary);
        const std::string inhalt((std::istreambuf_iterator<char>(ein)), {});
        // The last CR LF ends the wanted line and the one before it precedes its start: in
        // "A\r\nB\r\n" they stand at 4 and 1, which cuts out "B". A log of a single line gives an
        // empty text.
        const auto ende = inhalt.rfind("\r\n");
        const auto anfang = ende == std::string::npos ? std::string::npos : inhalt.rfind("\r\n", ende - 1);
        return anfang == std::string::npos ? std::string() : inhalt.substr(anfang + 2, ende - anfang - 2);
    }
    // Ticks once however far the clock is moved, so a call's whole length can pass in one step.
    void ticken(int64_t sekunden)
    {
        uhr.vorstellensekunden(sekunden);
        app->ticken();
    }

    // Declared before app, which holds its address, and so destroyed after it.
    Tstelluhr uhr;
    std::unique_ptr<Tanwendung> app;
};

TEST_F(Anbieterwahl, AGridCallGoesByTheProvidersBlocksAndIsLoggedUnderIt)
{
    bauen();
    app->zellewaehlen(zellevon({Ttarifzeit::vormittag, Ttarifzone::fern}));
    app->anbieterwaehlen(anbieter("Sprechfunk Nord"));
    EXPECT_EQ(app->einstellungen().anbieter, "Sprechfunk Nord");
    app->start();
    ticken(90);
    // Two blocks of 60 s at 16 Pf and the fee of 5: what the field, the title and the
    // remote status say; the gauge stands half into the second block.
    EXPECT_EQ(app->stand().kostentext, "0.37");
    EXPECT_EQ(app->stand().zeiger, 500);
    EXPECT_NE(app->stand().titel.find("0.37"), std::string::npos) << app->stand().titel;
    EXPECT_NE(app->fernbefehl("STATUS").find(" 1:30 0.37"), std::string::npos) << app->fernbefehl("STATUS");
    app->stopp();
    const std::string zeile = letztezeile();
    // The log keeps one byte for the umlaut, where the status texts use UTF-8. The literal is
    // split because the b after it would be read as a hex digit.
    EXPECT_NE(zeile.find("  0.37  0.37  Fern \xFC" "ber 010055 Sprechfunk Nord"), std::string::npos) << zeile;
    Tanruf a;
    // Reads the line back, to show that the entry and the provider can be told apart again.
    ASSERT_TRUE(anruflesen(zeile, a));
    EXPECT_EQ(eintragsteile(a.eintrag).eintrag, "Fern");
    EXPECT_EQ(eintragsteile(a.eintrag).anbieter, "010055 Sprechfunk Nord");

    // The Telekom again: the zone through its bands, as before.
    app->anbieterwaehlen(0);
    EXPECT_EQ(app->gespraech().tarif(), Ttarif{Tzonentarif{Ttarifzone::fern}});
}

TEST_F(Anbieterwahl, AnEntryGoesByTheLongestPrefixOfItsNumberAndThatIsWhatTheModemDials)
{
    // Oma has a preset tariff, yet with Tele Blau chosen her number decides. The prefix 030 is
    // found although the number is written with a slash, a blank and a hyphen.
    bauen({testeintrag("030/123 45-67", "Oma", vorgabetarif(1)), testeintrag("+49 171 5555", "Handy")});
    Twaehlattrappe w;
    app->waehlersetzen(&w);
    Tmodemwerte m;
    m.modeman = 2;
    app->modemwertesetzen(m);
    app->anbieterwaehlen(anbieter("Tele Blau"));
    app->eintragwaehlen(1);
    ASSERT_TRUE(app->gespraech().tarif());
    const auto* t = std::get_if<Tanbietertarif>(&*app->gespraech().tarif());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ziel, "030");
    ASSERT_TRUE(app->anwaehlen());
    EXPECT_EQ(w.nummer, "010810301234567") << "the prefix, then the number as the modem dials it";
    app->stopp();

    // A provider that has no price for the number: no cost, and the status line says why.
    app->eintragwaehlen(2);
    EXPECT_FALSE(app->gespraech().tarif()) << "+49 171 is 0049171, no prefix of Tele Blau";
    EXPECT_NE(app->stand().statuszeile.find("hat keinen Preis f\xC3\xBCr Handy"), std::string::npos)
        << app->stand().statuszeile;
    // A call without a price is still metered and logged: the cost field stays empty and the log
    // says "unb." instead of an amount.
    app->start();
    ticken(30);
    EXPECT_EQ(app->stand().kostentext, "");
    app->stopp();
    EXPECT_NE(letztezeile().find("  unb.  "), std::string::npos) << letztezeile();
    EXPECT_NE(letztezeile().find("Handy (+49 171 5555) \xFC" "ber 01081 Tele Blau"), std::string::npos) << letztezeile();

    // Through the Telekom the number is dialled as it is.
    app->anbieterwaehlen(0);
    app->eintragwaehlen(1);
    ASSERT_TRUE(app->anwaehlen());
    // Without a provider the text reaches the dialler as written, separators included; only the
    // prefixed form above is reduced to digits.
    EXPECT_EQ(w.nummer, "030/123 45-67");
}

TEST_F(Anbieterwahl, AZoneIsTakenFromThePresetOrAskedOnceAndKeptBesideTheBook)
{
    bauen({testeintrag("0401234", "Hamburg", vorgabetarif(4)), testeintrag("0891234", "Eigen")});
    app->anbieterwaehlen(anbieter("Sprechfunk Nord"));
    // The Fern preset: no question.
    app->eintragwaehlen(1);
    EXPECT_EQ(app->stand().zonefrage, 0);
    ASSERT_TRUE(app->gespraech().tarif());
    EXPECT_EQ(std::get<Tanbietertarif>(*app->gespraech().tarif()).ziel, "Fern");
    // A tariff of its own: asked, and no price until answered.
    app->eintragwaehlen(2);
    // zonefrage holds the position of the entry being asked about, 0 when there is no question.
    EXPECT_EQ(app->stand().zonefrage, 2);
    EXPECT_FALSE(app->gespraech().tarif());
    ASSERT_TRUE(app->eintragszonesetzen(2, Ttarifzone::r50));
    EXPECT_EQ(app->stand().zonefrage, 0);
    // The answer reprices the entry already chosen, without choosing it again.
    EXPECT_EQ(std::get<Tanbietertarif>(*app->gespraech().tarif()).ziel, "R50");
    struct stat st {};
    // Mode 0600 lets only the owner read and write the file.
    ASSERT_EQ(::stat((verzeichnis / "kostometer-zonen.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The next start knows it, and the book's file is as it was.
    const auto buch = std::filesystem::file_size(verzeichnis / "kostometer.CST");
    // The old application has to end before the restart; the assignment in bauen would destroy it
    // only after the new one had been constructed.
    app.reset();
    bauen({testeintrag("0401234", "Hamburg", vorgabetarif(4)), testeintrag("0891234", "Eigen")});
    app->anbieterwaehlen(anbieter("Sprechfunk Nord"));
    app->eintragwaehlen(2);
    EXPECT_EQ(app->stand().zonefrage, 0);
    EXPECT_EQ(std::get<Tanbietertarif>(*app->gespraech().tarif()).ziel, "R50");
    EXPECT_EQ(std::filesystem::file_size(verzeichnis / "kostometer.CST"), buch);

    // A question set aside is not asked again in the run.
    bauen({testeintrag("0891234", "Neu")});
    app->anbieterwaehlen(anbieter("Sprechfunk Nord"));
    app->eintragwaehlen(1);
    EXPECT_EQ(app->stand().zonefrage, 1);
    app->zonefrageablehnen();
    // Choosing no entry in between makes the next choice a fresh one, which would otherwise bring
    // the question back.
    app->eintragwaehlen(0);
    app->eintragwaehlen(1);
    EXPECT_EQ(app->stand().zonefrage, 0);
}

TEST_F(Anbieterwahl, AnImportWithAnErrorChangesNothingAndAGoodOneJoinsTheStore)
{
    bauen();
    app->anbieterwaehlen(anbieter("Tele Blau"));
    const auto vorher = app->anbieter();
    const auto falsch = app->anbietereinlesen(
        "Anbieter;Ziel;Tage;Von;Bis;Preis;Takt\nRot;City;Mo-So;00:00;24:00;2;1/1\nGelb;Mond;Mo-So;00:00;24:00;2;1/1\n");
    ASSERT_EQ(falsch.liste.fehler.size(), 1u);
    EXPECT_EQ(falsch.liste.fehler[0].zeile, 3);
    EXPECT_EQ(app->anbieter(), vorher);
    EXPECT_EQ(*anbieterdateilesen(anbieterdatei()), vorher);

    // The columns Vorwahl and Einwahl may be missing. Tele Blau had two destinations and has one
    // afterwards: an import replaces a provider whole and does not merge its rows.
    const auto gut = app->anbietereinlesen(
        "Anbieter;Ziel;Tage;Von;Bis;Preis;Takt\nRot;City;Mo-So;00:00;24:00;2;1/1\nTele Blau;Fern;Mo-So;00:00;24:00;3;1/1\n");
    ASSERT_TRUE(gut.liste.ok());
    ASSERT_TRUE(gut.gespeichert);
    ASSERT_EQ(app->anbieter().size(), 3u);
    EXPECT_EQ(app->anbieter()[1].ziele.size(), 1u) << "Tele Blau replaced where it stood";
    EXPECT_EQ(app->anbieter()[2].name, "Rot");
    EXPECT_EQ(app->stand().anbieter, 2) << "the choice stays on its provider";
    EXPECT_EQ(*anbieterdateilesen(anbieterdatei()), app->anbieter());

    // Position 2 is the chosen provider, so deleting it also has to reset the choice. Sprechfunk
    // Nord and Rot remain.
    ASSERT_TRUE(app->anbieterloeschen(2));
    EXPECT_EQ(app->stand().anbieter, 0) << "its provider deleted: the Telekom";
    EXPECT_EQ((*anbieterdateilesen(anbieterdatei())).size(), 2u);
}

TEST_F(Anbieterwahl, AListImportedElsewhereJoinsTheRunningMeter)
{
    bauen({}, false);
    EXPECT_TRUE(app->anbieter().empty());
    // Written behind the back of the running application, as another process would do it.
    ASSERT_TRUE(anbieterdateischreiben(anbieterdatei(), preislistelesen(liste).anbieter));
    // The new file need not be noticed at the first tick; ten seconds in single steps leave room
    // for a check made less often.
    for (int i = 0; i < 10; ++i)
        ticken(1);
    EXPECT_EQ(app->anbieter().size(), 2u);
}

TEST_F(Anbieterwahl, TheRemoteDialOutNamesAProvider)
{
    bauen({testeintrag("030 1234", "Oma", vorgabetarif(1))});
    Twaehlattrappe w;
    app->waehlersetzen(&w);
    Tmodemwerte m;
    m.modeman = 2;
    app->modemwertesetzen(m);
    // The name is given in lower case and still finds Tele Blau.
    const std::string text = *fernanfragetext({Tfernart::waehlen, "Oma", "tele blau"});
    EXPECT_EQ(text, "WAEHLUEBER tele blau;Oma\n");
    // fernbefehl gets the line without its newline.
    app->fernbefehl(text.substr(0, text.size() - 1));
    EXPECT_EQ(w.nummer, "010810301234");
    EXPECT_EQ(app->stand().anbieter, anbieter("Tele Blau"));
    app->stopp();
    // An unknown provider is answered with the names that can be chosen, the Telekom first.
    const std::string fehler = app->fernbefehl("WAEHLUEBER Gelb;Oma");
    EXPECT_EQ(fehler.rfind("FEHLER Kein Anbieter", 0), 0u) << fehler;
    EXPECT_NE(fehler.find("Telekom, Sprechfunk Nord, Tele Blau"), std::string::npos) << fehler;
}

}  // namespace
