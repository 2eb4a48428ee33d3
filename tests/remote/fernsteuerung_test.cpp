// The remote control in the session and its messages on the wire.
#include "remote/fernbefehl.h"
#include "session/gespraech.h"

#include <gtest/gtest.h>

#include <string>

#include "stelluhr.h"

namespace {

using Z = Tzustand;
using W = Tfernwirkung;

// Brings a fresh session into a state by the events that lead there.
void herstellen(Tgespraech& g, Z zustand, const Tmoment& jetzt)
{
    // ticken() needs this out parameter, but none of the steps here ends a call, so it is dropped
    // with the helper.
    std::optional<Tgespraechsende> ende;
    if (zustand == Z::nutzergespraech)
        g.starten(jetzt, std::nullopt);
    // Both watch states need the same tick with the carrier up, because freinachwaechter can only
    // be reached through a running watch call.
    if (zustand == Z::waechtergespraech || zustand == Z::freinachwaechter)
        g.ticken(jetzt, true, true, std::nullopt, ende);
    // This has to follow the tick: the user's Stop leads to freinachwaechter only from a watch
    // call. Without a running call it would change nothing.
    if (zustand == Z::freinachwaechter)
        g.stoppen(jetzt);
}

TEST(Fernsteuerung, RemoteStartAndStopInEveryState)
{
    // START during a watch call begins nothing, yet it sets ferntraeger, so the running call is
    // then held by the remote side too. START during a user's call leaves ferntraeger unset. STOP
    // in freinachwaechter finds no call and leaves that state as it is.
    const struct { Z von; bool start; Z nach; W wirkung; bool ferntraeger; } faelle[] = {
        {Z::frei, true, Z::waechtergespraech, W::gestartet, true},
        {Z::nutzergespraech, true, Z::nutzergespraech, W::laeuftschon, false},
        {Z::waechtergespraech, true, Z::waechtergespraech, W::laeuftschon, true},
        {Z::freinachwaechter, true, Z::waechtergespraech, W::gestartet, true},
        {Z::frei, false, Z::frei, W::nichts, false},
        {Z::nutzergespraech, false, Z::frei, W::gestoppt, false},
        {Z::waechtergespraech, false, Z::frei, W::gestoppt, false},
        {Z::freinachwaechter, false, Z::freinachwaechter, W::nichts, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(int(f.von)) + (f.start ? " START" : " STOP"));
        Tstelluhr uhr({1996, 3, 4, 10, 0, 0, 0});
        Tgespraech g;
        herstellen(g, f.von, moment(uhr));
        // An ASSERT, because every expectation below would speak about the wrong starting state if
        // the helper had not reached f.von.
        ASSERT_EQ(g.zustand(), f.von);
        // These 30 s tell the two outcomes of START apart: a new call shows "0:00" afterwards, one
        // that simply went on shows "0:30".
        uhr.vorstellensekunden(30);
        std::optional<Tgespraechsende> ende;
        const W w = f.start ? g.fernstarten(moment(uhr), std::nullopt) : g.fernstoppen(moment(uhr), ende);
        EXPECT_EQ(w, f.wirkung);
        EXPECT_EQ(g.zustand(), f.nach);
        EXPECT_EQ(g.ferntraeger(), f.ferntraeger);
        // fernstarten() is not handed ende, so it stays empty in the START cases; of the STOP
        // cases only those that really end a call fill it.
        EXPECT_EQ(ende.has_value(), w == W::gestoppt);
        if (ende) {
            // The mark follows how the call began, not how it ended: a user's call stopped
            // remotely is recorded without it.
            EXPECT_EQ(ende->modem, f.von == Z::waechtergespraech);
        }
        if (w == W::gestartet) {
            EXPECT_EQ(g.dauertext(moment(uhr)), "0:00");
        }
        if (w == W::laeuftschon) {
            EXPECT_EQ(g.dauertext(moment(uhr)), "0:30") << "a running call is not begun anew";
        }
    }
}

TEST(Fernsteuerung, ARemoteCallRunsWithoutALineUntilTheRemoteStop)
{
    Tstelluhr uhr({1996, 3, 4, 10, 0, 0, 0});
    Tgespraech g;
    std::optional<Tgespraechsende> ende;
    ASSERT_EQ(g.fernstarten(moment(uhr), std::nullopt), W::gestartet);
    // Each tick reports no line carrier. A call begun by the line would end at the first of them;
    // the remote carrier keeps this one running.
    for (int i = 0; i < 5; ++i) {
        uhr.vorstellensekunden(1);
        EXPECT_EQ(g.ticken(moment(uhr), false, true, std::nullopt, ende), Tticken::nichts);
    }
    EXPECT_EQ(g.zustand(), Z::waechtergespraech);
    // traeger() counts the remote carrier as well, though the last tick saw none on the line.
    EXPECT_TRUE(g.traeger());
    ASSERT_EQ(g.fernstoppen(moment(uhr), ende), W::gestoppt);
    ASSERT_TRUE(ende);
    EXPECT_TRUE(ende->modem) << "logged with the MODEM mark, as a call the line started";
    // Five steps of 1 s from 10:00:00 give 10:00:05.
    EXPECT_EQ(ende->ende, (Tzeitpunkt{1996, 3, 4, 10, 0, 5, 0}));
    // The remote stop must also take the remote carrier down, or this tick could begin a new watch
    // call.
    EXPECT_EQ(g.ticken(moment(uhr), false, true, std::nullopt, ende), Tticken::nichts);
    EXPECT_EQ(g.zustand(), Z::frei);

    // The user's Stop of a remote call leaves the remote carrier up: the user's next
    // Start is a watch call again, and the remote stop ends it.
    g.fernstarten(moment(uhr), std::nullopt);
    g.stoppen(moment(uhr));
    EXPECT_EQ(g.zustand(), Z::freinachwaechter);
    uhr.vorstellensekunden(1);
    // Even with the line carrier up too, the tick must not restart a call the user has just
    // stopped.
    EXPECT_EQ(g.ticken(moment(uhr), true, true, std::nullopt, ende), Tticken::nichts);
    g.starten(moment(uhr), std::nullopt);
    uhr.vorstellensekunden(1);
    // The line carrier drops here after being up one tick earlier. The call survives because the
    // remote carrier still stands.
    EXPECT_EQ(g.ticken(moment(uhr), false, true, std::nullopt, ende), Tticken::nichts);
    EXPECT_EQ(g.zustand(), Z::waechtergespraech);
    EXPECT_EQ(g.fernstoppen(moment(uhr), ende), W::gestoppt);
    EXPECT_EQ(g.zustand(), Z::frei);
}

TEST(Fernsteuerung, TheLineCarrierStillEndsItsOwnCall)
{
    Tstelluhr uhr({1996, 3, 4, 10, 0, 0, 0});
    Tgespraech g;
    std::optional<Tgespraechsende> ende;
    ASSERT_EQ(g.ticken(moment(uhr), true, true, std::nullopt, ende), Tticken::gestartet);
    EXPECT_FALSE(g.ferntraeger());
    // The same drop with no remote carrier set ends the call.
    EXPECT_EQ(g.ticken(moment(uhr), false, true, std::nullopt, ende), Tticken::gestoppt);
}

TEST(Fernbefehl, RequestsAreReadStrictly)
{
    using A = Tfernanfrage;
    // Keywords match in either letter case and one trailing carriage return is dropped. Only the
    // first blank separates, so a second one belongs to the entry, and "STATUS " already counts as
    // having an argument. The explicit length 9 keeps the NUL inside the string. For the length
    // limit, "START " takes 6 bytes: with 505 more the line has 511 and is read, with 506 it has
    // 512 and is refused.
    const struct { std::string zeile; Twert<A> erwartet; } faelle[] = {
        {"START", A{Tfernart::start, ""}},
        {"start\r", A{Tfernart::start, ""}},
        {"START Oma (0221 123456)", A{Tfernart::start, "Oma (0221 123456)"}},
        {"START  zwei Blanks", A{Tfernart::start, " zwei Blanks"}},
        {"START M\xC3\xBCller", A{Tfernart::start, "M\xC3\xBCller"}},
        {"STOP", A{Tfernart::stopp, ""}},
        {"Status", A{Tfernart::status, ""}},
        {"WAEHLEN 030 123", A{Tfernart::waehlen, "030 123"}},
        {"waehlen Oma", A{Tfernart::waehlen, "Oma"}},
        {"WAEHLEN", Twert<A>::fehler("WAEHLEN braucht einen Eintrag")},
        {"WAEHLEN \xFF", Twert<A>::fehler("Eintrag ist kein Text des Telefonbuchs")},
        // Through a provider: its name before the first ';', the entry after it.
        {"WAEHLUEBER Tele Blau;Oma; Opa", A{Tfernart::waehlen, "Oma; Opa", "Tele Blau"}},
        {"WAEHLUEBER Tele Blau", Twert<A>::fehler("WAEHLUEBER braucht einen Anbieter und einen Eintrag")},
        {"WAEHLUEBER ;Oma", Twert<A>::fehler("WAEHLUEBER braucht einen Anbieter und einen Eintrag")},
        {"WAEHLUEBER Blau;", Twert<A>::fehler("WAEHLEN braucht einen Eintrag")},
        {"STOP jetzt", Twert<A>::fehler("Anfrage ohne Argument erwartet")},
        {"STATUS ", Twert<A>::fehler("Anfrage ohne Argument erwartet")},
        {"", Twert<A>::fehler("unbekannte Anfrage")},
        {"STARTE", Twert<A>::fehler("unbekannte Anfrage")},
        {"rm -rf /", Twert<A>::fehler("unbekannte Anfrage")},
        {"START a\tb", Twert<A>::fehler("Steuerzeichen in der Anfrage")},
        {std::string("START a\0b", 9), Twert<A>::fehler("Steuerzeichen in der Anfrage")},
        {"START \xFF\xFE", Twert<A>::fehler("Eintrag ist kein Text des Telefonbuchs")},
        {"START \xE2\x82", Twert<A>::fehler("Eintrag ist kein Text des Telefonbuchs")},
        {"START \xE4\xB8\xAD", Twert<A>::fehler("Eintrag ist kein Text des Telefonbuchs")},  // not in Windows-1252
        {"START " + std::string(505, 'x'), A{Tfernart::start, std::string(505, 'x')}},
        {"START " + std::string(506, 'x'), Twert<A>::fehler("Anfrage zu lang")},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(fernanfragelesen(f.zeile), f.erwartet) << f.zeile;
}

TEST(Fernbefehl, RequestsWrittenAreReadBack)
{
    for (const Tfernanfrage& a : {Tfernanfrage{Tfernart::start, ""}, Tfernanfrage{Tfernart::start, "Oma \xE2\x82\xAC"},
                                 Tfernanfrage{Tfernart::stopp, ""}, Tfernanfrage{Tfernart::status, ""},
                                 Tfernanfrage{Tfernart::waehlen, "030 1234"},
                                 Tfernanfrage{Tfernart::waehlen, "030 1234", "Tele Gr\xC3\xBCn"}}) {
        const auto text = fernanfragetext(a);
        ASSERT_TRUE(text) << text.grund();
        const std::string& zeile = *text;
        ASSERT_EQ(zeile.back(), '\n');
        // The reader takes a line without its newline, so the last byte is cut off first.
        EXPECT_EQ(fernanfragelesen(std::string_view(zeile).substr(0, zeile.size() - 1)), Twert<Tfernanfrage>(a));
    }
    EXPECT_FALSE((fernanfragetext({Tfernart::start, std::string(506, 'x')})));
    // A newline in the entry would put a second request, STOP, on the wire.
    EXPECT_FALSE((fernanfragetext({Tfernart::start, "a\nSTOP"})));
    EXPECT_FALSE((fernanfragetext({Tfernart::waehlen, ""})));
    // The reader splits at the first ';', so this would come back as provider "a" with entry
    // "b;Oma".
    EXPECT_FALSE((fernanfragetext({Tfernart::waehlen, "Oma", "a;b"})));
}

TEST(Fernbefehl, RepliesCarryTheStatusOrTheReason)
{
    const Tfernstatus laeuft{true, true, "75:03", "12.34"};
    EXPECT_EQ(fernantworttext(laeuft), "OK LAEUFT MODEM 75:03 12.34\n");
    EXPECT_EQ(fernantworttext({false, false, "0:0-9", ""}), "OK FREI NUTZER 0:0-9\n");
    // Blanks separate the fields of a reply, so one inside the cost becomes '?'. An empty duration
    // is written as "0:00" to keep its field filled.
    EXPECT_EQ(fernantworttext({false, false, "", "a b"}), "OK FREI NUTZER 0:00 a?b\n");
    // Only statuses written unchanged can be compared after reading; the one with the empty
    // duration would come back as "0:00".
    for (const Tfernstatus& s : {laeuft, Tfernstatus{false, false, "0:0-9", ""}}) {
        const std::string t = fernantworttext(s);
        EXPECT_EQ(fernantwortlesen(t.substr(0, t.size() - 1)), Twert<Tfernstatus>(s));
    }
    // The carriage return becomes a blank, and that blank survives the reading below.
    const std::string wahl = fernwahltext("W\xC3\xA4hlt 0301234\xE2\x80\xA6\r");
    EXPECT_EQ(wahl, "OK WAEHLT W\xC3\xA4hlt 0301234\xE2\x80\xA6 \n");
    EXPECT_EQ(fernwahllesen(wahl.substr(0, wahl.size() - 1)), "W\xC3\xA4hlt 0301234\xE2\x80\xA6 ");
    EXPECT_EQ(fernwahllesen("OK FREI NUTZER 0:00"), std::nullopt);
    EXPECT_FALSE((fernantwortlesen("OK WAEHLT x"))) << "no status";
    EXPECT_EQ(fernantwortlesen("FEHLER unbekannte Anfrage"), Twert<Tfernstatus>::fehler("unbekannte Anfrage"));
    for (const char* kaputt : {"", "OK", "OK LAEUFT MODEM", "OK LAEUFT MODEM 1:00 0.12 mehr", "OK JA MODEM 1:00",
                               "OK FREI NUTZER  ", "OKAY FREI NUTZER 0:00"})
        EXPECT_FALSE((fernantwortlesen(kaputt))) << kaputt;

    // Lone lead bytes form no whole character, so the cut must cope with text that has no valid
    // boundary. The newline passed in must not survive as a second line end.
    const std::string lang = fernfehlertext(std::string(600, '\xC3') + "\n");
    EXPECT_LE(lang.size(), fernzeilengrenze);
    EXPECT_EQ(lang.find('\n'), lang.size() - 1);
    // A cut never splits a character.
    std::string ae;
    for (int i = 0; i < 300; ++i)
        ae += "\xC3\xA4";
    const std::string geschnitten = fernfehlertext("x" + ae);  // 8 bytes before the first one
    // "FEHLER " and the x take 8 bytes and the newline one, so whole two-byte characters always
    // give an odd length. The limit itself is even, hence one byte stays unused.
    EXPECT_EQ(geschnitten.size(), fernzeilengrenze - 1);
    EXPECT_EQ((geschnitten.size() - 1 - 8) % 2, 0u) << "whole two-byte characters only";
}

TEST(Fernbefehl, StatusMessageInGerman)
{
    // The literal is split because "c" is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(fernstatusmeldung({true, true, "1:05", "0.36"}), "Gespr\xC3\xA4" "ch l\xC3\xA4uft seit 1:05, Kosten 0.36 DM\n");
    EXPECT_EQ(fernstatusmeldung({false, false, "0:00", ""}), "Kein Gespr\xC3\xA4" "ch (zuletzt 0:00)\n");
}

}  // namespace
