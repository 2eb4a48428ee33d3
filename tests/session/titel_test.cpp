// The meter's name outside its window: title, tray tooltip and the message at a call's end.
#include "session/titel.h"

#include <gtest/gtest.h>

namespace {

TEST(Titel, AFurtherMeterSaysSoInTitleAndTooltip)
{
    // While no call runs, the time and cost passed in are dropped: the first row hands over 5:30
    // and 0.48 and gets the bare name. An empty cost takes its separator and the "DM" with it, so
    // 0:35 alone stands before the dash. The version belongs to the window title; the tray text
    // goes without it.
    const struct { bool erste, laeuft; const char* dauer; const char* kosten; const char* fenster; const char* tray; } faelle[] = {
        {true, false, "5:30", "0.48", "Kostometer  V2.1", "Kostometer"},
        {true, true, "0:35", "0.12", "0:35 \u00b7 0.12 DM \u2013 Kostometer  V2.1", "0:35 \u00b7 0.12 DM \u2013 Kostometer"},
        {true, true, "0:35", "", "0:35 \u2013 Kostometer  V2.1", "0:35 \u2013 Kostometer"},
        {false, false, "", "", "Kostometer  V2.1 (weiteres Kostometer, ohne Modem\u00fcberwachung)",
         "Kostometer (weiteres Kostometer, ohne Modem\u00fcberwachung)"},
        {false, true, "1:00", "0.12", "1:00 \u00b7 0.12 DM \u2013 Kostometer  V2.1 (weiteres Kostometer, ohne Modem\u00fcberwachung)",
         "1:00 \u00b7 0.12 DM \u2013 Kostometer (weiteres Kostometer, ohne Modem\u00fcberwachung)"},
    };
    for (const auto& f : faelle) {
        const Ttiteltexte t = titeltexte(f.erste, f.laeuft, f.dauer, f.kosten);
        EXPECT_EQ(t.fenster, f.fenster);
        EXPECT_EQ(t.tray, f.tray);
    }
}

TEST(Titel, WhatTheMeterDoesBesidesStandsBeforeTheName)
{
    const std::string besetzt = wahlstandtext("Oma", "Besetzt \u2013 neuer Versuch in 28 s");
    EXPECT_EQ(besetzt, "Oma \u00b7 Besetzt \u2013 neuer Versuch in 28 s");
    // The call is not running, so "0:00" stays out, yet the text in the last argument still leads
    // the title.
    EXPECT_EQ(titeltexte(true, false, "0:00", "", besetzt).fenster,
              "Oma \u00b7 Besetzt \u2013 neuer Versuch in 28 s \u2013 Kostometer  V2.1");
    // With both present the order is time and cost, then the note, then the name and the suffix of
    // a further meter.
    const Ttiteltexte grenze = titeltexte(false, true, "1:00", "0.12", "Monatsgrenze \u00fcberschritten");
    EXPECT_EQ(grenze.tray, "1:00 \u00b7 0.12 DM \u2013 Monatsgrenze \u00fcberschritten \u2013 Kostometer "
                           "(weiteres Kostometer, ohne Modem\u00fcberwachung)");
}

TEST(Titel, TheEndOfACallSaysWhetherItWasLogged)
{
    EXPECT_EQ(gespraechsendemeldung("1:20", "0.12", true), "Gespr\u00e4ch beendet: 1:20, Kosten 0.12 DM");
    EXPECT_EQ(gespraechsendemeldung("1:20", "0.12", false), "Gespr\u00e4ch beendet: 1:20, Kosten 0.12 DM, nicht protokolliert");
    // The cost part and the logging part drop out independently: an empty cost leaves no "Kosten",
    // and the missing log entry is still reported.
    EXPECT_EQ(gespraechsendemeldung("0:05", "", false), "Gespr\u00e4ch beendet: 0:05, nicht protokolliert");
}

}  // namespace
