// The change notifications: who is told what and when, and the tokens that end an
// observation; then which changes of the application each action tells.
#include "anwendung/beobachtung.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "anwendungsfixture.h"

namespace {

using Tprotokoll = std::vector<std::pair<std::string, Taenderung>>;

// The returned callback keeps its own copy of the observer's name but only a reference to the log,
// so the log must live as long as the callback can be called. The tests declare the log before the
// tokens, which therefore go first.
Tbeobachterliste::Trueckruf aufschreiben(Tprotokoll& p, std::string wer)
{
    return [&p, wer = std::move(wer)](Taenderung a) { p.emplace_back(wer, a); };
}

}  // namespace

TEST(Beobachtung, EachObserverIsToldTheKindsItNamesAtOnceOutsideABundle)
{
    Tbeobachterliste liste;
    Tprotokoll p;
    // Both tokens stay in named variables to the end of the test: a token that is destroyed ends
    // its observation, and a discarded result would leave nobody to tell.
    const Tbeobachtung buch = liste.beobachten({Taenderung::telefonbuch}, aufschreiben(p, "buch"));
    const Tbeobachtung beides =
        liste.beobachten({Taenderung::telefonbuch, Taenderung::protokoll}, aufschreiben(p, "beides"));
    liste.melden(Taenderung::protokoll);
    EXPECT_EQ(p, (Tprotokoll{{"beides", Taenderung::protokoll}}));
    p.clear();
    liste.melden(Taenderung::telefonbuch);
    EXPECT_EQ(p, (Tprotokoll{{"buch", Taenderung::telefonbuch}, {"beides", Taenderung::telefonbuch}}))
        << "in the order they began";
    p.clear();
    liste.melden(Taenderung::anbieter);
    EXPECT_TRUE(p.empty()) << "nobody observes the providers";
}

TEST(Beobachtung, ABundleTellsEachKindOnceWhenTheOutermostCloses)
{
    Tbeobachterliste liste;
    Tprotokoll p;
    const Tbeobachtung alle = liste.beobachten(Taenderungen::alle(), aufschreiben(p, "alle"));
    {
        // While this guard lives, reported changes are only collected; the closing brace of its
        // block tells them.
        const auto aussen = liste.buendeln();
        liste.melden(Taenderung::anbieter);
        {
            // The inner bundle is given a kind of its own, so the conversation is told at the end
            // although no call of melden names it.
            const Tbeobachterliste::Tbuendel innen(liste, Taenderung::gespraech);
            liste.melden(Taenderung::telefonbuch);
            liste.melden(Taenderung::anbieter);
        }
        EXPECT_TRUE(p.empty()) << "the inner bundle holds nothing back on its own";
        liste.melden(Taenderung::telefonbuch);
    }
    // Four reports came in, providers, book, providers, book, and one kind from the inner bundle.
    // Three calls go out, and the book comes first although the providers were reported first.
    EXPECT_EQ(p, (Tprotokoll{{"alle", Taenderung::telefonbuch},
                             {"alle", Taenderung::gespraech},
                             {"alle", Taenderung::anbieter}}))
        << "once each, in the order of the kinds";
}

TEST(Beobachtung, ATokenEndsItsObservationAlsoWhileTheChangesAreTold)
{
    Tbeobachterliste liste;
    Tprotokoll p;
    // The token exists before its observation because the first observer's callback refers to it,
    // while the second observation has to begin after the first to come later in the round.
    auto zweite = std::make_unique<Tbeobachtung>();
    // The first ends the second's observation when told; the second is not told then.
    const Tbeobachtung erste = liste.beobachten({Taenderung::protokoll}, [&](Taenderung a) {
        p.emplace_back("erste", a);
        // This runs in the middle of a round, before the second observer's turn, so the list has
        // to notice an ended observation even in a round already under way.
        zweite->ende();
    });
    *zweite = liste.beobachten({Taenderung::protokoll}, aufschreiben(p, "zweite"));
    EXPECT_TRUE(zweite->aktiv());
    liste.melden(Taenderung::protokoll);
    EXPECT_EQ(p, (Tprotokoll{{"erste", Taenderung::protokoll}}));
    EXPECT_FALSE(zweite->aktiv());

    // A token moved on keeps its observation; the one it left has none.
    p.clear();
    Tbeobachtung alt = liste.beobachten({Taenderung::anbieter}, aufschreiben(p, "bewegt"));
    Tbeobachtung neu = std::move(alt);
    // The moved-from token is read on purpose: it must count as empty, or its destructor would end
    // the observation that now belongs to the other one.
    EXPECT_FALSE(alt.aktiv());
    liste.melden(Taenderung::anbieter);
    EXPECT_EQ(p, (Tprotokoll{{"bewegt", Taenderung::anbieter}}));
    { const Tbeobachtung weg = std::move(neu); }
    p.clear();
    liste.melden(Taenderung::anbieter);
    EXPECT_TRUE(p.empty()) << "a token that went ends its observation";
}

TEST(Beobachtung, ATokenThatOutlivesItsListDoesNothing)
{
    // Declared outside the block so that the list is destroyed first and the token is left without
    // one.
    Tbeobachtung bleibt;
    {
        Tbeobachterliste liste;
        bleibt = liste.beobachten({Taenderung::telefonbuch}, [](Taenderung) {});
        EXPECT_TRUE(bleibt.aktiv());
    }
    EXPECT_FALSE(bleibt.aktiv());
    // Ending must not reach for the list that is gone; the token's destructor meets the same state
    // when the test ends.
    bleibt.ende();
}

TEST(Beobachtung, WhatAnObserverChangesIsToldInTheNextRoundAndNewObserversFromTheNextChange)
{
    Tbeobachterliste liste;
    Tprotokoll p;
    // Declared ahead of the callback that fills it, and kept out here so that the new observation
    // outlasts that call.
    Tbeobachtung spaeter;
    const Tbeobachtung buch = liste.beobachten({Taenderung::telefonbuch}, [&](Taenderung a) {
        p.emplace_back("buch", a);
        // Told about the book, it changes the settings and begins another observation.
        liste.melden(Taenderung::einstellungen);
        // Without this check each further change of the book would begin the observation again and
        // replace the token.
        if (!spaeter.aktiv())
            spaeter = liste.beobachten({Taenderung::telefonbuch, Taenderung::einstellungen}, aufschreiben(p, "neu"));
    });
    const Tbeobachtung einst = liste.beobachten({Taenderung::einstellungen}, aufschreiben(p, "einst"));
    liste.melden(Taenderung::telefonbuch);
    // The new observer names the book too, yet has no entry for it: it began while the book was
    // being told. The settings, reported in that same call, come a round later and reach it after
    // the older observer.
    EXPECT_EQ(p, (Tprotokoll{{"buch", Taenderung::telefonbuch},
                             {"einst", Taenderung::einstellungen},
                             {"neu", Taenderung::einstellungen}}))
        << "the settings after the round that told the book, not inside the first observer's call";
}

// Which kinds an action of the application tells, each once after the action.
TEST_F(Anwendung, EachActionTellsWhatItChangedOnceItHasCompleted)
{
    bauen({eintrag("0301234", "Oma"), eintrag("0407654", "Tante")});
    std::vector<Taenderung> gehoert;
    int stande = 0;
    const Tbeobachtung b = app->beobachten(Taenderungen::alle(), [&](Taenderung a) {
        gehoert.push_back(a);
        // Told after the action: the list already shows what it did.
        stande = static_cast<int>(app->liste().size());
    });
    using A = Taenderung;
    // The expected kinds are compared as a sequence, so each case lists them in the order they are
    // told, not just as a set.
    struct Fall {
        const char* was;
        std::function<void()> tun;
        std::vector<Taenderung> erwartet;
    };
    // The cases run in this order on one application and build on each other: the tick and the
    // stop need the call started before them, and the deletion leaves the list that is counted at
    // the end.
    const Fall faelle[] = {
        {"a cell chosen", [&] { app->zellewaehlen(zellevon({Ttarifzeit::nacht, Ttarifzone::fern})); }, {A::gespraech}},
        {"the unit sound", [&] { app->tonsetzen(false); }, {A::einstellungen, A::gespraech}},
        {"the month's limit", [&] { app->grenzesetzen(Tbetrag::pfennig(500)); }, {A::einstellungen, A::gespraech}},
        {"the week map's duration", [&] { app->wochendauersetzen("3:00"); }, {A::einstellungen}},
        {"an entry deleted", [&] { ASSERT_TRUE(app->eintragloeschen(position("Tante"))); }, {A::telefonbuch, A::gespraech}},
        {"a call started", [&] { app->start(); }, {A::gespraech}},
        {"a tick", [&] { ticken(100); }, {A::gespraech}},
        {"the call stopped and logged", [&] { app->stopp(); }, {A::gespraech, A::protokoll}},
        {"a remote status", [&] { app->fernbefehl("STATUS"); }, {A::gespraech}},
    };
    // With the log switched on, the stop writes a line and so tells the log as well. The changes
    // this call itself tells are cleared before the first case.
    app->protokollsetzen(true);
    for (const Fall& f : faelle) {
        gehoert.clear();
        f.tun();
        EXPECT_EQ(gehoert, f.erwartet) << f.was;
    }
    // The count was taken inside the callback at the last change told, so it shows what an
    // observer sees when it reads the list at that moment.
    EXPECT_EQ(stande, 2) << "the empty item and the entry left";
    // The clock stands at 4 March 1996 and the one call lasts a second, so its line goes into the
    // March file.
    EXPECT_EQ(app->letzteprotokolldatei(), verzeichnis / "M\xC3\xA4rz.96");
}
