// The dial-out button and the carrier-detect watch through the main window: calls
// started and stopped by the modem's carrier, and the four states of a call.
#include "meterfixture.h"

namespace {

constexpr int r50 = 2;

class Modem : public Meterfixture {
protected:
    QToolButton* dialup() const { return c<QToolButton>("dialup"); }
    QTimer* freitimer() const { return form->freitimeruhr(); }
    void waehlbereit()
    {
        buchanlegen({bucheintrag("0301234", "Oma", vorgabe(r50))});
        starten();
        waehlen("Oma");
        ASSERT_TRUE(dialup()->isEnabled());
    }
    // Red lamp with black "Verbindung", or green lamp with grey "Verbindung".
    void lampeerwarten(bool rot) const
    {
        EXPECT_EQ(c<QLabel>("modemred")->isVisible(), rot);
        EXPECT_TRUE(c<QLabel>("modemgreen")->isVisible());
        EXPECT_EQ(c<QLabel>("modemonlinelabel")->palette().color(QPalette::WindowText),
                  rot ? QColor(Qt::black) : QColor(160, 160, 160));
    }
    std::string letztezeile() const
    {
        const std::string inhalt = dateiinhalt(monatsdatei()).value_or("");
        const auto ende = inhalt.rfind("\r\n");
        const auto anfang = ende == std::string::npos ? std::string::npos : inhalt.rfind("\r\n", ende - 1);
        return anfang == std::string::npos ? std::string() : inhalt.substr(anfang + 2, ende - anfang - 2);
    }
    static bool mitmodem(const std::string& zeile) { return zeile.find("   MODEM") != std::string::npos; }
};

TEST_F(Modem, DialUpIsEnabledOnlyWithAnEntryChosen)
{
    buchanlegen({bucheintrag("0301234", "Oma", vorgabe(r50))});
    starten();
    dialup()->click();
    EXPECT_FALSE(dialup()->isChecked());
    EXPECT_EQ(gespielt("freizeic.wav"), 0);
    waehlen("Oma");
    EXPECT_TRUE(dialup()->isEnabled());
    c<QToolButton>("auswahlweg")->click();
    EXPECT_FALSE(dialup()->isEnabled());
}

TEST_F(Modem, APressPlaysTheDialToneElevenTimesAndThenComesUp)
{
    waehlbereit();
    dialup()->click();
    EXPECT_TRUE(dialup()->isChecked());
    EXPECT_TRUE(freitimer()->isActive());
    EXPECT_EQ(gespielt("freizeic.wav"), 1) << "at once";
    for (int tick = 1; tick <= 9; ++tick)
        form->freitimerTimer();
    EXPECT_EQ(gespielt("freizeic.wav"), 10);
    EXPECT_TRUE(dialup()->isChecked());
    EXPECT_TRUE(freitimer()->isActive());
    form->freitimerTimer();
    EXPECT_EQ(gespielt("freizeic.wav"), 11);
    EXPECT_FALSE(dialup()->isChecked());
    EXPECT_FALSE(freitimer()->isActive());
}

TEST_F(Modem, StartOrASecondPressEndsTheDialOut)
{
    const struct { const char* name; const char* knopf; long vfunk; } faelle[] = {
        {"Start", "Start", 1},
        {"second press", "dialup", 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        waehlbereit();
        dialup()->click();
        form->freitimerTimer();
        ton.gespielt.clear();
        c<QToolButton>(f.knopf)->click();
        EXPECT_FALSE(dialup()->isChecked());
        EXPECT_FALSE(freitimer()->isActive());
        EXPECT_EQ(gespielt("freizeic.wav"), 0);
        EXPECT_EQ(gespielt("vfunk.wav"), f.vfunk);
        form.reset();
    }
}

// A dial-out ended early leaves its count behind; the next one still gives all its tones.
TEST_F(Modem, ADialOutAfterOneEndedEarlyGivesAllElevenTones)
{
    for (int vorher : {9, 10}) {
        SCOPED_TRACE(vorher);
        waehlbereit();
        dialup()->click();
        for (int tick = 1; tick < vorher; ++tick)
            form->freitimerTimer();
        c<QToolButton>("Start")->click();  // ends the dial-out with its count at 1 or 2
        ASSERT_FALSE(dialup()->isChecked());
        ton.gespielt.clear();
        dialup()->click();
        for (int tick = 1; tick <= 10 && dialup()->isChecked(); ++tick)
            form->freitimerTimer();
        EXPECT_EQ(gespielt("freizeic.wav"), 11);
        EXPECT_FALSE(dialup()->isChecked());
        form.reset();
    }
}

TEST_F(Modem, ACarrierStartsACallWithinOneTickAndItsLossStopsIt)
{
    starten();
    ueberwachen();
    c<QCheckBox>("protokoll")->setChecked(true);
    ticken(1);
    EXPECT_FALSE(laeuft());
    lampeerwarten(false);

    traegersetzen(true);
    ticken(1);
    EXPECT_TRUE(laeuft());
    EXPECT_TRUE(modemgespraech());
    EXPECT_TRUE(form->gespraech().traeger());
    EXPECT_EQ(dauer(), "0:00") << "shown in the tick that starts the call";
    EXPECT_EQ(gespielt("vfunk.wav"), 1);
    lampeerwarten(true);
    ticken(30);
    EXPECT_EQ(dauer(), "0:30");

    traegersetzen(false);
    ticken(1);
    EXPECT_FALSE(laeuft());
    EXPECT_FALSE(modemgespraech());
    lampeerwarten(false);
    EXPECT_EQ(dauer(), "0:31") << "the stop shows the call's whole length, as the log has it";
    EXPECT_EQ(letztezeile(), "04.M\xE4r.1996  10:00:02  10:00:33  00:00:31  0.12  0.12   MODEM");
}

TEST_F(Modem, UntickingTheWatchStopsAWatchCallAtTheNextTick)
{
    starten();
    ueberwachen();
    traegersetzen(true);
    ticken(1);
    ASSERT_TRUE(modemgespraech());
    c<QCheckBox>("modemueberwachung")->setChecked(false);
    EXPECT_TRUE(laeuft()) << "nothing happens before the tick";
    ticken(1);
    EXPECT_FALSE(form->gespraech().traeger());
    EXPECT_FALSE(laeuft());
    EXPECT_FALSE(modemgespraech());
    lampeerwarten(false);
}

TEST_F(Modem, AfterTheUsersStopOfAWatchCallTheNextUserCallIsTakenForAWatchCall)
{
    starten();
    ueberwachen();
    c<QCheckBox>("protokoll")->setChecked(true);
    traegersetzen(true);
    ticken(1);
    ticken(10);
    c<QToolButton>("Ende")->click();
    EXPECT_FALSE(laeuft());
    EXPECT_TRUE(modemgespraech());
    EXPECT_TRUE(mitmodem(letztezeile()));
    lampeerwarten(true);

    for (bool an : {true, true, false, true}) {
        traegersetzen(an);
        ticken(5);
        EXPECT_FALSE(laeuft()) << "the watch starts no call while the mark stands";
        lampeerwarten(true);
    }

    ticken(5);
    c<QToolButton>("Start")->click();
    ticken(5);
    EXPECT_TRUE(laeuft()) << "the carrier is still there";
    traegersetzen(false);
    ticken(5);
    EXPECT_FALSE(laeuft());
    EXPECT_FALSE(modemgespraech());
    lampeerwarten(false);
    EXPECT_EQ(letztezeile(), "04.M\xE4r.1996  10:00:36  10:00:46  00:00:10  0.12  0.24   MODEM");
}

TEST_F(Modem, ASecondInstanceAsksTheWatchButStartsNoCall)
{
    kontext.ersteinstanz = false;
    starten();
    ueberwachen();
    traegersetzen(true);
    for (int tick = 0; tick < 3; ++tick) {
        ticken(1);
        EXPECT_TRUE(form->gespraech().traeger());
        EXPECT_FALSE(laeuft());
        EXPECT_FALSE(modemgespraech());
    }
    EXPECT_FALSE(c<QLabel>("modemred")->isVisible());
}

TEST_F(Modem, WithoutTheWatchTickedTheCarrierIsIgnored)
{
    starten();
    ueberwachen();
    c<QCheckBox>("modemueberwachung")->setChecked(false);
    traegersetzen(true);
    for (int tick = 0; tick < 3; ++tick) {
        ticken(1);
        EXPECT_FALSE(form->gespraech().traeger());
        EXPECT_FALSE(laeuft());
    }
    lampeerwarten(false);
}

// The call's four states and every event in each.
enum class Zustand { frei, nutzer, waechter, freinachstopp };
enum class Ereignis { start, stopp, tickmit, tickohne };

const char* name(Zustand z)
{
    switch (z) {
    case Zustand::frei: return "Idle";
    case Zustand::nutzer: return "Running by user";
    case Zustand::waechter: return "Running by watch";
    case Zustand::freinachstopp: return "Idle after user's Stop of a watch call";
    }
    return "";
}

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

TEST_F(Modem, EveryEventLeadsEachStateToItsNext)
{
    using Z = Zustand;
    using E = Ereignis;
    const struct { Z von; E ereignis; Z nach; } uebergaenge[] = {
        {Z::frei, E::start, Z::nutzer},
        {Z::frei, E::stopp, Z::frei},
        {Z::frei, E::tickmit, Z::waechter},
        {Z::frei, E::tickohne, Z::frei},
        {Z::nutzer, E::start, Z::nutzer},
        {Z::nutzer, E::stopp, Z::frei},
        {Z::nutzer, E::tickmit, Z::nutzer},
        {Z::nutzer, E::tickohne, Z::nutzer},
        {Z::waechter, E::start, Z::waechter},
        {Z::waechter, E::stopp, Z::freinachstopp},
        {Z::waechter, E::tickmit, Z::waechter},
        {Z::waechter, E::tickohne, Z::frei},
        {Z::freinachstopp, E::start, Z::waechter},
        {Z::freinachstopp, E::stopp, Z::freinachstopp},
        {Z::freinachstopp, E::tickmit, Z::freinachstopp},
        {Z::freinachstopp, E::tickohne, Z::freinachstopp},
    };
    for (const auto& u : uebergaenge) {
        SCOPED_TRACE(std::string(name(u.von)) + " + " + name(u.ereignis));
        starten();
        ueberwachen();
        switch (u.von) {
        case Z::frei:
            break;
        case Z::nutzer:
            form->StartClick();
            break;
        case Z::waechter:
            traegersetzen(true);
            ticken(1);
            break;
        case Z::freinachstopp:
            traegersetzen(true);
            ticken(1);
            form->EndeClick();
            break;
        }
        ticken(10);
        switch (u.ereignis) {
        case E::start:
            c<QToolButton>("Start")->click();
            break;
        case E::stopp:
            c<QToolButton>("Ende")->click();
            break;
        case E::tickmit:
        case E::tickohne:
            traegersetzen(u.ereignis == E::tickmit);
            ticken(1);
            break;
        }
        const bool laufend = u.nach == Z::nutzer || u.nach == Z::waechter;
        const bool modem = u.nach == Z::waechter || u.nach == Z::freinachstopp;
        EXPECT_EQ(laeuft(), laufend);
        EXPECT_EQ(modemgespraech(), modem);
        lampeerwarten(modem);
        if (laufend && u.ereignis == E::start) {
            ticken(0);
            EXPECT_EQ(dauer(), "0:00") << "the call begins anew";
        }
        form.reset();
    }
}

}  // namespace
