// The calls of the sources besides the carrier line: numbers, the list of a source's
// calls, the bound of a flood, and ModemManager's and oFono's states.
#include "modem/anrufe.h"
#include "modem/dbusanrufe.h"

#include <gtest/gtest.h>

namespace {

using Art = Tanrufmeldung::Art;

// Blanks, brackets, hyphens, dots and slashes are dropped and a leading + becomes 00, so "+49 (30)
// 123-45.67" gives 0049301234567. One character of another kind, or a + further in, empties the
// whole result instead of leaving a shortened number. The last row has 41 digits.
TEST(Anrufnummer, DigitsAsDialled)
{
    const std::pair<const char*, const char*> faelle[] = {
        {"0301234567", "0301234567"},
        {"+49 (30) 123-45.67", "0049301234567"},
        {"030/123 45 67", "0301234567"},
        {"", ""},
        {"withheld", ""},
        {"030 123*5", ""},
        {"0301,2", ""},
        {"12+3", ""},
        {"00000000001111111111222222222233333333334", ""},  // longer than a telephone network dials
    };
    for (const auto& [text, nummer] : faelle)
        EXPECT_EQ(anrufnummer(text), nummer) << text;
}

// Parameters after ; and a password after : are cut from the user part, and %2B is decoded before
// the + becomes 00. The scheme may be in capitals; tel: needs no @, while a sip: address without
// one has no user and gives an empty text, as does a user that is no number.
TEST(Sipnummer, TheUserPartOfAUri)
{
    const std::pair<const char*, const char*> faelle[] = {
        {"sip:0301234567@127.0.0.1:5062", "0301234567"},
        {"\"Oma\" <sip:+49301234567@sip.example;user=phone>", "0049301234567"},
        {"<sips:030123;isub=1@h>", "030123"},
        {"SIP:030123:geheim@h", "030123"},
        {"sip:%2B4930123@h", "004930123"},
        {"tel:+49-30-123;phone-context=x", "004930123"},
        {"sip:alice@example.org", ""},
        {"sip:example.org", ""},
        {"http://030123@h", ""},
        {"", ""},
    };
    for (const auto& [uri, nummer] : faelle)
        EXPECT_EQ(sipnummer(uri), nummer) << uri;
}

// Builds a report that sets only what the caller gives. The defaults nullptr, unbekannt and -1
// leave their fields untouched, as in a source's report that repeats only the state.
Tanrufstand aktiv(bool a, const char* nummer = nullptr, Trichtung richtung = Trichtung::unbekannt, int64_t vorher = -1)
{
    Tanrufstand s;
    s.aktiv = a;
    if (nummer)
        s.nummer = nummer;
    if (richtung != Trichtung::unbekannt)
        s.richtung = richtung;
    // 0 is a real running time, so the mark for "not given" has to be negative.
    if (vorher >= 0)
        s.vorher = vorher;
    return s;
}

TEST(Tanrufliste, ACallBeginsOnceWhenActiveAndEndsOnceWhenItGoes)
{
    Tanrufliste liste;
    std::vector<Tanrufmeldung> aus;
    Tanrufstand waehlt;
    waehlt.nummer = "030";
    waehlt.richtung = Trichtung::ausgehend;
    liste.melden("a", waehlt, aus);
    EXPECT_TRUE(aus.empty()) << "dialling is no call yet";
    // This report has neither number nor direction; the begin message below still shows 030 and
    // ausgehend, which the list kept from the dialling.
    liste.melden("a", aktiv(true, nullptr, Trichtung::unbekannt, 500), aus);
    liste.melden("a", aktiv(true, "040"), aus);  // held and back: still the one call
    ASSERT_EQ(aus.size(), 1u);
    EXPECT_EQ(aus[0], (Tanrufmeldung{Art::begonnen, "a", "030", Trichtung::ausgehend, 500}));
    liste.melden("a", aktiv(false), aus);
    // The end was already told at aktiv(false), so the removal must add no second one: two
    // messages in all. The end carries 030, not the later 040.
    liste.entfernen("a", aus);
    ASSERT_EQ(aus.size(), 2u);
    EXPECT_EQ(aus[1], (Tanrufmeldung{Art::beendet, "a", "030", Trichtung::ausgehend, 0}));
    // Ended without ever being active: nothing to tell.
    liste.melden("b", waehlt, aus);
    liste.entfernen("b", aus);
    liste.melden("c", aktiv(false), aus);
    EXPECT_EQ(aus.size(), 2u);
    // A call first heard of as inactive is not taken into the list, so "c" leaves nothing behind.
    EXPECT_EQ(liste.anzahl(), 0u);
}

// A listing can only end calls: "a" and "c" are missing from it and end in the order they were
// reported, while the unknown "x" begins nothing.
TEST(Tanrufliste, ListingsAndTheSourceGoingEndWhatIsMissing)
{
    Tanrufliste liste;
    std::vector<Tanrufmeldung> aus;
    for (const char* id : {"a", "b", "c"})
        liste.melden(id, aktiv(true), aus);
    // Drops the three begin messages, so that the counts below are of ends alone.
    aus.clear();
    liste.abgleichen({"b", "x"}, aus);
    ASSERT_EQ(aus.size(), 2u);
    EXPECT_EQ(aus[0].id, "a");
    EXPECT_EQ(aus[1].id, "c");
    // Later reports find the call under "neu", but whoever received its begin knows only "b", so
    // the end has to use that id.
    liste.umbenennen("b", "neu");
    EXPECT_TRUE(liste.kennt("neu"));
    aus.clear();
    liste.alleentfernen(aus);
    ASSERT_EQ(aus.size(), 1u);
    EXPECT_EQ(aus[0].id, "b") << "it ends under the id it began with";
}

TEST(Tanrufliste, AFullListDropsTheOldestQuietCallThenRefusesAndCounts)
{
    // Room for three calls, so that the fourth one decides between dropping and refusing.
    Tanrufliste liste(3);
    std::vector<Tanrufmeldung> aus;
    liste.melden("still1", aktiv(false), aus);  // ended before known: not even listed
    Tanrufstand waehlt;
    waehlt.nummer = "1";
    // Now still1 is listed without being active, which makes it the one entry that may give way.
    liste.melden("still1", waehlt, aus);
    liste.melden("aktiv1", aktiv(true), aus);
    liste.melden("aktiv2", aktiv(true), aus);
    liste.melden("aktiv3", aktiv(true), aus);  // takes the place of still1
    EXPECT_FALSE(liste.kennt("still1"));
    EXPECT_EQ(liste.uebergangen(), 0u);
    // All three places hold active calls, and dropping one would lose its end message. The
    // newcomer is refused and counted, and no begin is told for it; giving up still1 was not
    // counted.
    liste.melden("aktiv4", aktiv(true), aus);
    EXPECT_FALSE(liste.kennt("aktiv4"));
    EXPECT_EQ(liste.uebergangen(), 1u);
    EXPECT_EQ(aus.size(), 3u);
    EXPECT_EQ(liste.anzahl(), 3u);
}

TEST(Tflutbremse, SoMuchASecondUpToItsStoreAndDebtIsWaitedOff)
{
    // Times are in milliseconds: 10 a second is one every 100 ms.
    Tflutbremse b(10, 5);  // 10 a second, 5 at once
    EXPECT_TRUE(b.frei(0));
    EXPECT_DOUBLE_EQ(b.verfuegbar(0), 5);
    b.nehmen(5);
    EXPECT_FALSE(b.frei(0));
    // The store is at exactly 0 here. The wait of 1 ms, not 0 or 100, shows that anything above
    // zero is enough to be free again.
    EXPECT_EQ(b.wartezeit(0), 1);
    EXPECT_TRUE(b.frei(100));  // one more after 100 ms
    // Taking is not refused for lack of store: 1 - 21 = -20, which needs 2000 ms from time 100. At
    // 2000 the balance is still -1, at 2101 it is just above zero.
    b.nehmen(21);            // into debt: 20 to wait off, two seconds
    EXPECT_GE(b.wartezeit(100), 2000);
    EXPECT_LE(b.wartezeit(100), 2001);
    EXPECT_FALSE(b.frei(2000));
    EXPECT_TRUE(b.frei(2101));
    // Uncapped, the minute would have brought several hundred; the store stops at 5.
    EXPECT_DOUBLE_EQ(b.verfuegbar(60'000), 5) << "never more than the store";
    b.nehmen(5);
    EXPECT_DOUBLE_EQ(b.verfuegbar(30'000), 0) << "a clock that goes back adds nothing";
}

// ModemManager's states as it documents them (MMCallState, MMCallDirection).
TEST(Tmodemmanagerverfolger, StatesDirectionsAndTheServiceGoing)
{
    Tmodemmanagerverfolger mm;
    std::vector<Tanrufmeldung> aus;
    const std::string pfad = "/org/freedesktop/ModemManager1/Call/1";
    // Only this first report has direction and number. The later ones give the state alone, and
    // the begin message must still carry both.
    mm.anruf(pfad, {mmanruf::waehlt, mmanruf::richtungaus, "+49 30 1234567"}, aus);
    mm.anruf(pfad, {mmanruf::klingeltaus, {}, {}}, aus);
    EXPECT_TRUE(aus.empty());
    mm.anruf(pfad, {mmanruf::aktiv, {}, {}}, aus);
    // Being held neither ends the call nor begins another one.
    mm.anruf(pfad, {mmanruf::gehalten, {}, {}}, aus);
    ASSERT_EQ(aus.size(), 1u);
    EXPECT_EQ(aus[0], (Tanrufmeldung{Art::begonnen, pfad, "0049301234567", Trichtung::ausgehend, 0}));
    mm.anruf(pfad, {mmanruf::beendet, {}, {}}, aus);
    ASSERT_EQ(aus.size(), 2u);
    EXPECT_EQ(aus[1].art, Art::beendet);

    // A call that comes in; the service leaves the bus while it runs.
    mm.anruf("/c2", {mmanruf::klingeltein, mmanruf::richtungein, "0401"}, aus);
    mm.anruf("/c2", {mmanruf::aktiv, {}, {}}, aus);
    // First heard of when already active, with no number and no direction: it begins all the same,
    // since it is running.
    mm.anruf("/c3", {mmanruf::aktiv, mmanruf::richtungunbekannt, {}}, aus);
    ASSERT_EQ(aus.size(), 4u);
    EXPECT_EQ(aus[2].richtung, Trichtung::eingehend);
    EXPECT_EQ(aus[3].richtung, Trichtung::unbekannt);
    // Both /c2 and /c3 are still running and each gets its end; the first call has already had one
    // and gets no second.
    mm.weg(aus);
    ASSERT_EQ(aus.size(), 6u);
    EXPECT_EQ(aus[4].art, Art::beendet);
    EXPECT_EQ(aus[5].art, Art::beendet);
}

TEST(Tofonoverfolger, StatesTheDirectionTheyImplyAndTheStartTime)
{
    Tofonoverfolger of;
    std::vector<Tanrufmeldung> aus;
    // Seconds since 1970, while the messages count in hundredths of a second.
    const int64_t jetzt = *ofonostartzeit("2024-03-04T10:00:00+0100");
    // No direction is passed to this tracker: "dialing" implies ausgehend and "incoming" further
    // down implies eingehend, and both must outlast the change to "active".
    of.anruf("/ril_0/voicecall01", {"dialing", "030 1234567", {}}, jetzt, aus);
    of.anruf("/ril_0/voicecall01", {"alerting", {}, {}}, jetzt, aus);
    EXPECT_TRUE(aus.empty());
    // A report without a state tells nothing yet, but its start time is kept. The call turns
    // active at jetzt + 2, so vorher becomes 2 s = 200.
    of.anruf("/ril_0/voicecall01", {{}, {}, "2024-03-04T10:00:00+0100"}, jetzt, aus);
    of.anruf("/ril_0/voicecall01", {"active", {}, {}}, jetzt + 2, aus);
    ASSERT_EQ(aus.size(), 1u);
    EXPECT_EQ(aus[0], (Tanrufmeldung{Art::begonnen, "/ril_0/voicecall01", "0301234567", Trichtung::ausgehend, 200}));
    of.anruf("/ril_0/voicecall01", {"disconnected", {}, {}}, jetzt, aus);
    ASSERT_EQ(aus.size(), 2u);
    EXPECT_EQ(aus[1].art, Art::beendet);

    // Listed while active: metered from its StartTime; one coming in; a start time in
    // the future says nothing.
    of.anruf("/m/v2", {"active", "+4930", "2024-03-04T07:59:00Z"}, jetzt, aus);
    of.anruf("/m/v3", {"incoming", "0401", {}}, jetzt, aus);
    // 11:00 at +01:00 is an hour after jetzt; the running time becomes 0, not negative.
    of.anruf("/m/v3", {"active", {}, "2024-03-04T11:00:00+01:00"}, jetzt, aus);
    ASSERT_EQ(aus.size(), 4u);
    EXPECT_EQ(aus[2].vorher, (60 + 3600) * 100) << "07:59 UTC is an hour and a minute before 10:00 at +0100";
    EXPECT_EQ(aus[2].nummer, "004930");
    EXPECT_EQ(aus[3].richtung, Trichtung::eingehend);
    EXPECT_EQ(aus[3].vorher, 0);
    // Removed without a last state, and gone with the service.
    of.entfernt("/m/v2", aus);
    of.weg(aus);
    ASSERT_EQ(aus.size(), 6u);
    EXPECT_EQ(aus[4].id, "/m/v2");
    EXPECT_EQ(aus[5].id, "/m/v3");
}

TEST(Ofonostartzeit, OfonosTimeAndItsOffset)
{
    // 0 is a valid result here and differs from the empty optional that a refused text gives.
    EXPECT_EQ(ofonostartzeit("1970-01-01T00:00:00+0000"), 0);
    EXPECT_EQ(ofonostartzeit("1970-01-01T01:00:00+0100"), 0);
    // The offset is subtracted: 23:00 less minus one hour is midnight UTC, the start of 1970.
    EXPECT_EQ(ofonostartzeit("1969-12-31T23:00:00-01:00"), 0);
    EXPECT_EQ(ofonostartzeit("2000-03-01T00:00:00Z"), 951868800);
    // Without an offset the time is read as UTC; 29 February is accepted because 2024 is a leap
    // year.
    EXPECT_EQ(ofonostartzeit("2024-02-29T12:00:00"), 1709208000);
    // Refused are days, months and hours outside the calendar, an offset of 24 hours or of two
    // digits only, a missing time of day and any text before or after.
    for (const char* falsch : {"", "2024-02-30T12:00:00", "2024-13-01T00:00:00", "2024-01-01T24:00:00",
                               "2024-01-01T00:00:00+2400", "2024-01-01T00:00:00+01", "2024-01-01", "x024-01-01T00:00:00",
                               "2024-01-01T00:00:00 UTC"})
        EXPECT_FALSE(ofonostartzeit(falsch)) << falsch;
}

}  // namespace
