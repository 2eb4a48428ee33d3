// The carrier watch's decisions below the windows: a carrier starts a call at the tick,
// its loss stops it, the user's Stop of a watch call leaves a mark, and only the first
// meter with the watch ticked lets the line start calls.
#include "anwendung/anwendung.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "anwendungsfixture.h"
#include "seriellattrappe.h"

namespace {

// A modem on COM2, present but without a carrier.
class Traeger : public Anwendung {
protected:
    void bauenmitmodem(bool ersteinstanz = true, bool ueberwachung = true)
    {
        seriell.ports[1] = false;
        bauen({}, &seriell, nullptr, ersteinstanz);
        Tmodemwerte m = app->einstellungen().modem;
        m.modeman = 2;
        app->modemwertesetzen(m);
        app->ueberwachungsetzen(ueberwachung);
    }
    void traeger(bool an) { seriell.ports[1] = an; }
    std::string letztezeile() const
    {
        const std::string text = dateiinhalt(maerz()).value_or("");
        const auto ende = text.rfind("\r\n");
        const auto anfang = ende == std::string::npos ? std::string::npos : text.rfind("\r\n", ende - 1);
        return anfang == std::string::npos ? std::string() : text.substr(anfang + 2, ende - anfang - 2);
    }
    // One tick of the timer after so many seconds, as the window's timer gives it.
    void schritt(int64_t sekunden) { ticken(sekunden * 100); }
    bool laeuft() const { return app->stand().laeuft; }
    bool modem() const { return app->gespraech().modemgespraech(); }

    Tstellseriell seriell;
};

TEST_F(Traeger, ACarrierStartsACallWithinOneTickAndItsLossStopsIt)
{
    bauenmitmodem();
    app->protokollsetzen(true);
    schritt(1);
    EXPECT_FALSE(laeuft());
    EXPECT_FALSE(app->stand().lamperot);
    gesagt();

    traeger(true);
    schritt(1);
    EXPECT_TRUE(laeuft());
    EXPECT_TRUE(modem());
    EXPECT_TRUE(app->gespraech().traeger());
    EXPECT_TRUE(app->stand().lamperot);
    EXPECT_EQ(app->stand().dauertext, "0:00") << "shown in the tick that starts the call";
    EXPECT_EQ(gesagt().toene("vfunk.wav"), 1);
    schritt(30);
    EXPECT_EQ(app->stand().dauertext, "0:30");

    traeger(false);
    schritt(1);
    EXPECT_FALSE(laeuft());
    EXPECT_FALSE(modem());
    EXPECT_FALSE(app->stand().lamperot);
    EXPECT_EQ(app->stand().dauertext, "0:31") << "the stop shows the call's whole length, as the log has it";
    EXPECT_EQ(letztezeile(), "04.M\xE4r.1996  10:00:02  10:00:33  00:00:31  0.12  0.12   MODEM  City");
}

// The watch unticked, or a further meter: the carrier starts nothing; unticking stops a
// watch call at the next tick, not before.
TEST_F(Traeger, OnlyTheFirstMeterWithTheWatchTickedFollowsTheCarrier)
{
    bauenmitmodem();
    traeger(true);
    schritt(1);
    ASSERT_TRUE(modem());
    app->ueberwachungsetzen(false);
    EXPECT_TRUE(laeuft()) << "nothing happens before the tick";
    schritt(1);
    EXPECT_FALSE(app->gespraech().traeger());
    EXPECT_FALSE(laeuft());
    EXPECT_FALSE(modem());
    EXPECT_FALSE(app->stand().lamperot);

    const struct {
        const char* name;
        bool ersteinstanz, ueberwachung;
        bool traegergesehen;  // the watch still reads the line
    } faelle[] = {
        {"watch unticked", true, false, false},
        {"a further meter", false, true, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        bauenmitmodem(f.ersteinstanz, f.ueberwachung);
        traeger(true);
        for (int tick = 0; tick < 3; ++tick) {
            schritt(1);
            EXPECT_EQ(app->gespraech().traeger(), f.traegergesehen);
            EXPECT_FALSE(laeuft());
            EXPECT_FALSE(modem());
        }
        EXPECT_FALSE(app->stand().lamperot);
        EXPECT_EQ(app->stand().lampesichtbar, f.ersteinstanz) << "only the first meter shows the lamps";
    }
}

// The user's Stop of a watch call leaves its mark: the carrier starts nothing until it
// is gone, and a Start meanwhile is a watch call again.
TEST_F(Traeger, AfterTheUsersStopOfAWatchCallTheNextUserCallIsTakenForAWatchCall)
{
    bauenmitmodem();
    app->protokollsetzen(true);
    traeger(true);
    schritt(1);
    schritt(10);
    app->stopp();
    EXPECT_FALSE(laeuft());
    EXPECT_TRUE(modem());
    EXPECT_NE(letztezeile().find("   MODEM"), std::string::npos) << letztezeile();
    EXPECT_TRUE(app->stand().lamperot);

    for (const bool an : {true, true, false, true}) {
        traeger(an);
        schritt(5);
        EXPECT_FALSE(laeuft()) << "the watch starts no call while the mark stands";
        EXPECT_TRUE(app->stand().lamperot);
    }
    schritt(5);
    app->start();
    schritt(5);
    EXPECT_TRUE(laeuft()) << "the carrier is still there";
    traeger(false);
    schritt(5);
    EXPECT_FALSE(laeuft());
    EXPECT_FALSE(modem());
    EXPECT_FALSE(app->stand().lamperot);
    EXPECT_EQ(letztezeile(), "04.M\xE4r.1996  10:00:36  10:00:46  00:00:10  0.12  0.24   MODEM  City");
}

// A serial device or a network interface instead of a COM port: a network interface goes
// before a device, a device before the COM port; a missing one is down.
TEST_F(Traeger, ADeviceOrAnInterfaceStartsAndStopsACall)
{
    const std::string usbmodem = "/dev/serial/by-id/usb-Acme_Modem_56k_0042-if00-port0";
    const struct {
        const char* name;
        std::string schnittstelle;
    } faelle[] = {{"device", ""}, {"interface", "ppp0"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::filesystem::remove(maerz());
        Tstellquellen quellen;
        seriell.ports[1] = true;  // COM2, which the others replace, has a carrier of its own
        bauen({}, &seriell, &quellen);
        app->protokollsetzen(true);
        Tmodemwerte m = app->einstellungen().modem;
        m.modeman = 2;
        m.geraet = usbmodem;
        m.netzschnittstelle = f.schnittstelle;
        app->modemwertesetzen(m);
        app->ueberwachungsetzen(true);
        const auto verbinden = [&](bool an) {
            if (f.schnittstelle.empty())
                quellen.dcd[usbmodem] = an;
            else
                quellen.netz[f.schnittstelle] = an;
        };
        if (!f.schnittstelle.empty())
            quellen.dcd[usbmodem] = true;  // the interface goes before the device
        schritt(1);
        EXPECT_FALSE(laeuft()) << "not there: down";
        verbinden(false);
        schritt(1);
        EXPECT_FALSE(laeuft());
        verbinden(true);
        schritt(1);
        EXPECT_TRUE(modem());
        EXPECT_TRUE(app->stand().lamperot);
        schritt(30);
        EXPECT_EQ(app->stand().dauertext, "0:30");
        verbinden(false);
        schritt(1);
        EXPECT_FALSE(laeuft());
        EXPECT_FALSE(app->stand().lamperot);
        const std::string text = dateiinhalt(maerz()).value_or("");
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
        // Unticking the watch ends its call at the next tick.
        verbinden(true);
        schritt(1);
        ASSERT_TRUE(laeuft());
        app->ueberwachungsetzen(false);
        schritt(1);
        EXPECT_FALSE(laeuft());
    }
}

// The call's four states and every event in each, with what the lamp and the field show.
enum class Ereignis { start, stopp, tickmit, tickohne };

const char* name(Ereignis e)
{
    switch (e) {
    case Ereignis::start: return "Start";
    case Ereignis::stopp: return "Stop";
    case Ereignis::tickmit: return "tick with carrier";
    case Ereignis::tickohne: return "tick without carrier";
    }
    return "";
}

TEST_F(Traeger, EveryEventLeadsEachStateToItsNext)
{
    using Z = Tzustand;
    using E = Ereignis;
    const struct { Z von; E ereignis; Z nach; } uebergaenge[] = {
        {Z::frei, E::start, Z::nutzergespraech},
        {Z::frei, E::stopp, Z::frei},
        {Z::frei, E::tickmit, Z::waechtergespraech},
        {Z::frei, E::tickohne, Z::frei},
        {Z::nutzergespraech, E::start, Z::nutzergespraech},
        {Z::nutzergespraech, E::stopp, Z::frei},
        {Z::nutzergespraech, E::tickmit, Z::nutzergespraech},
        {Z::nutzergespraech, E::tickohne, Z::nutzergespraech},
        {Z::waechtergespraech, E::start, Z::waechtergespraech},
        {Z::waechtergespraech, E::stopp, Z::freinachwaechter},
        {Z::waechtergespraech, E::tickmit, Z::waechtergespraech},
        {Z::waechtergespraech, E::tickohne, Z::frei},
        {Z::freinachwaechter, E::start, Z::waechtergespraech},
        {Z::freinachwaechter, E::stopp, Z::freinachwaechter},
        {Z::freinachwaechter, E::tickmit, Z::freinachwaechter},
        {Z::freinachwaechter, E::tickohne, Z::freinachwaechter},
    };
    for (const auto& u : uebergaenge) {
        SCOPED_TRACE(std::to_string(static_cast<int>(u.von)) + " + " + name(u.ereignis));
        bauenmitmodem();
        switch (u.von) {
        case Z::frei:
            break;
        case Z::nutzergespraech:
            app->start();
            break;
        case Z::waechtergespraech:
            traeger(true);
            schritt(1);
            break;
        case Z::freinachwaechter:
            traeger(true);
            schritt(1);
            app->stopp();
            break;
        }
        schritt(10);
        switch (u.ereignis) {
        case E::start:
            app->start();
            break;
        case E::stopp:
            app->stopp();
            break;
        case E::tickmit:
        case E::tickohne:
            traeger(u.ereignis == E::tickmit);
            schritt(1);
            break;
        }
        EXPECT_EQ(app->gespraech().zustand(), u.nach);
        const bool laufend = u.nach == Z::nutzergespraech || u.nach == Z::waechtergespraech;
        const bool modemmarke = u.nach == Z::waechtergespraech || u.nach == Z::freinachwaechter;
        EXPECT_EQ(laeuft(), laufend);
        EXPECT_EQ(modem(), modemmarke);
        EXPECT_EQ(app->stand().lamperot, modemmarke);
        if (laufend && u.ereignis == E::start) {
            ticken(0);
            EXPECT_EQ(app->stand().dauertext, "0:00") << "the call begins anew";
        }
    }
}

}  // namespace
