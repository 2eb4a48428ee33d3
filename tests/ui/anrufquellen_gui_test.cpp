// The window following oFono and ModemManager on a system bus of the test's own: the
// real dbus-daemon, oFono as python3-dbusmock's template makes it, ModemManager as the
// mock of tests/doubles/modemmanager.py, the clock stepped by hand.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDateTime>
#include <QProcess>
#include <QTest>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "meterfixture.h"
#include "platform/anrufquellen.h"

namespace {

constexpr int frist = 5000;  // ms for anything that crosses the bus
const char* const python = "/usr/bin/python3";

// Runs the event loop until bedingung holds, at most ms.
bool bis(const std::function<bool()>& bedingung, int ms = frist)
{
    QElapsedTimer uhr;
    uhr.start();
    // The condition is tested before the time, so one that already holds returns at once. The
    // waiting has to run the event loop, since the window gets its bus messages through it.
    while (!bedingung()) {
        if (uhr.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// The bus and the mocks end with the test program, also when it ends by a fault.
void mitdemtestenden(QProcess& p)
{
    // The kernel sends SIGTERM to the child when the parent thread ends. The modifier runs in the
    // child between fork and exec, so it has to be set before start().
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// An entry's own tariff no grid cell has: 0.42 DM for the first minute.
Tnummertarif omatarif()
{
    Tnummertarif t;
    // Rows 9 and 10, the two standard rows, cover the whole day, one for working days and one for
    // F/W. 4200 is 42 Pf for the first unit of 6000, 60 s, and 1200 is 12 Pf for each further one;
    // a call of 42 s thus costs 0.42.
    for (int k = 9; k <= 10; ++k)
        t.slot[k - 1] = {static_cast<uint8_t>(k - 9), 0, 86399, 6000, 4200, 1200};
    return t;
}

// The system bus of the test: a dbus-daemon with a configuration of its own, for the
// whole test program; DBUS_SYSTEM_BUS_ADDRESS leads the meter there.
class Privatbus {
public:
    // Made at the first test that needs it, ended with the test program's environment.
    static Privatbus& da()
    {
        // A bus that failed to start is kept too, so later tests skip for the same reason without
        // trying again.
        if (!bus)
            bus.reset(new Privatbus);
        return *bus;
    }
    static void ende() { bus.reset(); }
    ~Privatbus()
    {
        daemon.terminate();
        daemon.waitForFinished(frist);
    }
    bool laeuft() const { return !adresse.isEmpty(); }
    QString grund;
    QString adresse;

private:
    Privatbus()
    {
        if (!ordner.isValid()) {
            grund = "no temporary directory";
            return;
        }
        if (QProcess::execute(python, {"-c", "import dbusmock"}) != 0) {
            grund = "python3-dbusmock is not installed";
            return;
        }
        const QString konfiguration = ordner.filePath("bus.conf");
        QFile f(konfiguration);
        f.open(QIODevice::WriteOnly);
        // The policy lets any user own any name, so that the mocks can take org.ofono and
        // org.freedesktop.ModemManager1. The socket lies in the temporary directory, which keeps
        // this bus apart from the machine's.
        f.write(QStringLiteral(
                    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>system</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                    "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                    "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n")
                    .arg(ordner.path())
                    .toUtf8());
        // Writes out what QFile still buffers before the daemon reads the file.
        f.close();
        mitdemtestenden(daemon);
        // Without a fork the daemon stays the child that QProcess knows, so terminate() and the
        // death signal reach it. It prints its address on standard output.
        daemon.start("dbus-daemon", {"--config-file=" + konfiguration, "--nofork", "--print-address=1"});
        if (!daemon.waitForStarted(frist)) {
            grund = "dbus-daemon cannot be started (package dbus-daemon)";
            return;
        }
        // Output may come in pieces, so this waits for a whole line and gives up when the time
        // runs out or the daemon ends.
        while (!daemon.canReadLine() && daemon.waitForReadyRead(frist)) {
        }
        adresse = QString::fromUtf8(daemon.readLine()).trimmed();
        if (adresse.isEmpty()) {
            grund = "dbus-daemon gave no address";
            return;
        }
        // Has to be set before the window or a mock looks for the system bus; the mocks inherit it
        // as child processes.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", adresse.toUtf8());
    }
    static inline std::unique_ptr<Privatbus> bus;
    // Declared before the daemon and so destroyed after it, since the daemon's socket and
    // configuration lie here.
    QTemporaryDir ordner;
    QProcess daemon;
};

class Busende : public ::testing::Environment {
    void TearDown() override { Privatbus::ende(); }
};
// Google Test owns the object and calls its TearDown after the last test, so the daemon is ended
// while main is still running and not during the destruction of static objects.
const auto* const busende = ::testing::AddGlobalTestEnvironment(new Busende);

// A mocked service on the bus, and the test's own connection to call it.
class Dienst {
public:
    Dienst(const QString& name, const QStringList& vorlage) : name_(name)
    {
        prozess_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mitdemtestenden(prozess_);
        prozess_.start(python, QStringList{"-m", "dbusmock", "--system", "-t"} + vorlage);
    }
    ~Dienst() { beenden(); }
    // May run twice, by a test and again by the destructor; on a process that has ended,
    // terminate() and kill() do nothing.
    void beenden()
    {
        prozess_.terminate();
        if (!prozess_.waitForFinished(frist))
            prozess_.kill();
    }
    // Bounded: the name on the bus, or false.
    bool bereit(QDBusConnection& bus) const
    {
        for (int i = 0; i < frist / 50; ++i) {
            if (bus.interface()->isServiceRegistered(name_))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

private:
    QString name_;
    QProcess prozess_;
};

class Anrufquellen : public Meterfixture {
protected:
    void SetUp() override
    {
        // TearDown runs after a skip as well, when bus and dienst are still null; reset() allows
        // that.
        if (!Privatbus::da().laeuft())
            GTEST_SKIP() << Privatbus::da().grund.toStdString();
        Meterfixture::SetUp();
        bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(Privatbus::da().adresse, "test"));
        ASSERT_TRUE(bus->isConnected());
    }
    void TearDown() override
    {
        // The window goes first, so that it does not see the service vanish and report it. The
        // QDBusConnection object has to go before disconnectFromBus, because Qt closes a
        // connection only when no copy of it is left.
        form.reset();
        dienst.reset();
        bus.reset();
        QDBusConnection::disconnectFromBus("test");
        Meterfixture::TearDown();
    }
    void meterstarten(const char* quelle)
    {
        // The settings have to lie there before starten(). The literal is split after \xDC because
        // b and e would be read as part of the escape. Oma has a tariff of her own, so a wrong
        // entry shows in the amount as well.
        dateischreiben(pfad("WIN.INI"), std::string("[Fenwo Kostometer]\r\nProtokoll=1\r\n\xDC" "berwachung=1\r\n") +
                                             "Anrufquelle=" + quelle + "\r\n");
        buchanlegen({bucheintrag("040 999", "Tante"), bucheintrag("030 1234567", "Oma", omatarif())});
        starten();
    }
    Tanrufquellebasis* quelle(Tanrufquelle q) const { return form->anrufquellen()->quelle(q); }
    bool verbunden(Tanrufquelle q) const { return quelle(q) && quelle(q)->stand().verbindung.ok(); }
    QDBusMessage rufen(const QString& dienstname, const QString& pfad, const QString& schnittstelle,
                       const QString& methode, const QVariantList& argumente = {})
    {
        // The call blocks without running the window's event loop, so what it sets off in the
        // window is awaited afterwards with bis(). An error is noted and the test goes on; waehlen
        // and anrufen therefore check for an empty answer.
        QDBusMessage m = QDBusMessage::createMethodCall(dienstname, pfad, schnittstelle, methode);
        m.setArguments(argumente);
        const QDBusMessage antwort = bus->call(m, QDBus::Block, frist);
        EXPECT_EQ(antwort.type(), QDBusMessage::ReplyMessage)
            << methode.toStdString() << ": " << antwort.errorMessage().toStdString();
        return antwort;
    }
    std::vector<std::string> eintraege() const
    {
        std::vector<std::string> zeilen;
        const auto inhalt = dateiinhalt(monatsdatei());
        if (!inhalt)
            return zeilen;
        // Starting at the first line end skips the heading. For "K\r\nA\r\n" anfang is 1, "A" is
        // taken with ende at 4, and 4 + 2 equals the size of 6, which ends the loop. A last line
        // without CRLF is still taken, since ende is then npos.
        std::size_t anfang = inhalt->find("\r\n");
        while (anfang != std::string::npos && anfang + 2 < inhalt->size()) {
            const std::size_t ende = inhalt->find("\r\n", anfang + 2);
            zeilen.push_back(inhalt->substr(anfang + 2, ende - anfang - 2));
            anfang = ende;
        }
        return zeilen;
    }
    void schritt(int sekunden)
    {
        // The clock moves first and the timer's handler is then called by hand, so durations are
        // exact and do not depend on how long the test really takes.
        uhr.vorstellensekunden(sekunden);
        form->zeitgeberTimer();
    }

    std::unique_ptr<QDBusConnection> bus;
    std::unique_ptr<Dienst> dienst;
};

// ---------------------------------------------------------------- oFono

class Ofono : public Anrufquellen {
protected:
    void ofonostarten()
    {
        // The new service is started before the assignment destroys the old one. A test that
        // restarts oFono has to end the old one with beenden() first, or both would want the same
        // name.
        dienst = std::make_unique<Dienst>("org.ofono", QStringList{"ofono"});
        ASSERT_TRUE(dienst->bereit(*bus));
    }
    QString waehlen(const QString& nummer)
    {
        const QDBusMessage a = rufen("org.ofono", "/ril_0", "org.ofono.VoiceCallManager", "Dial", {nummer, QString()});
        return a.arguments().isEmpty() ? QString() : a.arguments().at(0).toString();
    }
    // The network moves the call: the property as GetCalls reads it, and oFono's own signal.
    void zustand(const QString& anruf, const QString& wert, const char* name = "State")
    {
        // The property is set before the signal goes out, so that whoever reads it on the signal
        // finds the new state.
        rufen("org.ofono", anruf, "org.freedesktop.DBus.Properties", "Set",
              {"org.ofono.VoiceCall", QString::fromLatin1(name), QVariant::fromValue(QDBusVariant(wert))});
        rufen("org.ofono", anruf, "org.freedesktop.DBus.Mock", "EmitSignal",
              {"org.ofono.VoiceCall", "PropertyChanged", "sv",
               QVariantList{QVariant::fromValue(QDBusVariant(QString::fromLatin1(name))),
                            QVariant::fromValue(QDBusVariant(wert))}});
    }
    // Hung up: the template removes the call, and the modem says so as oFono does (the
    // template's own signal leaves from the object it has just removed and never comes).
    void auflegen(const QString& anruf)
    {
        rufen("org.ofono", anruf, "org.ofono.VoiceCall", "Hangup");
        rufen("org.ofono", "/ril_0", "org.freedesktop.DBus.Mock", "EmitSignal",
              {"org.ofono.VoiceCallManager", "CallRemoved", "o",
               QVariantList{QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(anruf))))}});
    }
};

TEST_F(Ofono, DialStatesAndTwoCallsOneAfterTheOther)
{
    ofonostarten();
    meterstarten("ofono");
    ASSERT_TRUE(bis([&] { return verbunden(Tanrufquelle::ofono); }));

    const QString erster = waehlen("+49 30 1234567");
    zustand(erster, "alerting");
    // That nothing happens cannot be waited for, so the signal gets 200 ms to arrive before the
    // check.
    QTest::qWait(200);
    EXPECT_FALSE(laeuft()) << "ringing is no call yet";
    zustand(erster, "active");
    ASSERT_TRUE(bis([&] { return laeuft(); }));
    EXPECT_TRUE(modemgespraech());
    EXPECT_EQ(form->listentext(), "Oma");
    schritt(42);
    EXPECT_EQ(dauer(), "0:42");
    // The end is told twice, by the state and by the removal, and must give one log entry; the
    // count of two entries below covers both calls.
    zustand(erster, "disconnected");
    auflegen(erster);
    ASSERT_TRUE(bis([&] { return !laeuft(); }));

    // The next one right after, to an entry of the book and ended by CallRemoved alone.
    const QString zweiter = waehlen("040 999");
    zustand(zweiter, "active");
    ASSERT_TRUE(bis([&] { return laeuft(); }));
    schritt(10);
    auflegen(zweiter);
    ASSERT_TRUE(bis([&] { return !laeuft(); }));

    const auto z = eintraege();
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0], "04.M\xE4r.1996  10:00:00  10:00:42  00:00:42  0.42  0.42   MODEM  Oma (030 1234567)");
    // The date and two blanks take 13 characters; three times of 8 with two gaps of 2 make 28. The
    // second call begins at 10:00:42, as the clock moves with schritt() alone.
    EXPECT_EQ(z[1].substr(13, 28), "10:00:42  10:00:52  00:00:10");
    EXPECT_NE(z[1].find("MODEM  Tante (040 999)"), std::string::npos) << z[1];
}

TEST_F(Ofono, ACallActiveBeforeTheMeterStartsIsMeteredFromItsStartTime)
{
    ofonostarten();
    const QString anruf = waehlen("0301234567");
    zustand(anruf, "active");
    // The start is taken from the real clock, 30 s back, and converted to UTC+1 to agree with the
    // fixed +0100 in the text. The upper bound of 32 below leaves room for the seconds the test
    // itself takes.
    const QString vorher = QDateTime::currentDateTime().addSecs(-30).toOffsetFromUtc(3600).toString("yyyy-MM-dd'T'HH:mm:ss'+0100'");
    rufen("org.ofono", anruf, "org.freedesktop.DBus.Mock", "AddProperty",
          {"org.ofono.VoiceCall", "StartTime", QVariant::fromValue(QDBusVariant(vorher))});
    meterstarten("ofono");
    ASSERT_TRUE(bis([&] { return laeuft(); }));
    const int sekunden = form->gespraech().dauersekunden(moment(uhr));
    EXPECT_GE(sekunden, 30);
    EXPECT_LE(sekunden, 32);
    EXPECT_EQ(form->listentext(), "Oma");
}

TEST_F(Ofono, OfonoRestartedDuringACallIsToldOnceAndFollowedAgain)
{
    ofonostarten();
    meterstarten("ofono");
    ASSERT_TRUE(bis([&] { return verbunden(Tanrufquelle::ofono); }));
    zustand(waehlen("0301234567"), "active");
    ASSERT_TRUE(bis([&] { return laeuft(); }));
    schritt(5);
    const int vorher = form->quellenmeldungen();
    dienst->beenden();
    ASSERT_TRUE(bis([&] { return !laeuft(); }));
    EXPECT_FALSE(verbunden(Tanrufquelle::ofono));
    QTest::qWait(300);
    EXPECT_EQ(form->quellenmeldungen(), vorher + 1);
    EXPECT_NE(form->letztequellenmeldung().indexOf("Die Verbindung zu oFono ist unterbrochen"), -1)
        << form->letztequellenmeldung().toStdString();
    ASSERT_EQ(eintraege().size(), 1u);
    // From 33, after date, start and end, stands the duration: the call is closed with the 5 s it
    // had when oFono went away.
    EXPECT_EQ(eintraege()[0].substr(33, 8), "00:00:05");

    ofonostarten();
    ASSERT_TRUE(bis([&] { return verbunden(Tanrufquelle::ofono); }));
    zustand(waehlen("0301234567"), "active");
    ASSERT_TRUE(bis([&] { return laeuft(); }));
    EXPECT_EQ(form->quellenmeldungen(), vorher + 1) << "told once";
    EXPECT_NE(c<QCheckBox>("modemueberwachung")->toolTip().indexOf("oFono: verbunden"), -1);
}

// ---------------------------------------------------------------- ModemManager

class Modemmanager : public Anrufquellen {
protected:
    void mmstarten()
    {
        dienst = std::make_unique<Dienst>("org.freedesktop.ModemManager1",
                                          QStringList{QString::fromLatin1(KOSTO_DOUBLES "/modemmanager.py")});
        ASSERT_TRUE(dienst->bereit(*bus));
    }
    QString anrufen(const QString& nummer)
    {
        QVariantMap eigenschaften{{"number", nummer}};
        const QDBusMessage a = rufen("org.freedesktop.ModemManager1", "/org/freedesktop/ModemManager1/Modem/0",
                                     "org.freedesktop.ModemManager1.Modem.Voice", "CreateCall", {eigenschaften});
        const QString pfad = a.arguments().isEmpty() ? QString() : a.arguments().at(0).value<QDBusObjectPath>().path();
        // CreateCall only makes the call object; Start dials it.
        rufen("org.freedesktop.ModemManager1", pfad, "org.freedesktop.ModemManager1.Call", "Start");
        return pfad;
    }
    void netz(const QString& pfad, int zustand)
    {
        rufen("org.freedesktop.ModemManager1", "/org/freedesktop/ModemManager1", "org.freedesktop.DBus.Mock",
              "SetCallState", {QVariant::fromValue(QDBusObjectPath(pfad)), zustand});
    }
    void loeschen(const QString& pfad)
    {
        rufen("org.freedesktop.ModemManager1", "/org/freedesktop/ModemManager1/Modem/0",
              "org.freedesktop.ModemManager1.Modem.Voice", "DeleteCall", {QVariant::fromValue(QDBusObjectPath(pfad))});
    }
};

TEST_F(Modemmanager, VoiceAndCallStatesStartAndStopTheMeter)
{
    mmstarten();
    meterstarten("modemmanager");
    ASSERT_TRUE(bis([&] { return verbunden(Tanrufquelle::modemmanager); }));

    const QString anruf = anrufen("+49 30 1234567");
    netz(anruf, mmanruf::klingeltaus);
    QTest::qWait(200);
    EXPECT_FALSE(laeuft());
    netz(anruf, mmanruf::aktiv);
    ASSERT_TRUE(bis([&] { return laeuft(); }));
    EXPECT_EQ(form->listentext(), "Oma");
    schritt(42);
    rufen("org.freedesktop.ModemManager1", anruf, "org.freedesktop.ModemManager1.Call", "Hangup");
    ASSERT_TRUE(bis([&] { return !laeuft(); }));
    // Deleting a call that has already ended must not make another log entry.
    loeschen(anruf);

    // A call that comes in is not metered while that is not ticked; one going out is.
    const QDBusMessage ein = rufen("org.freedesktop.ModemManager1", "/org/freedesktop/ModemManager1",
                                   "org.freedesktop.DBus.Mock", "AddIncomingCall", {QString("0301234567")});
    const QString eingehend = ein.arguments().at(0).value<QDBusObjectPath>().path();
    netz(eingehend, mmanruf::aktiv);
    QTest::qWait(300);
    EXPECT_FALSE(laeuft()) << "an incoming call";
    netz(eingehend, mmanruf::beendet);
    const QString zweiter = anrufen("040 999");
    netz(zweiter, mmanruf::aktiv);
    ASSERT_TRUE(bis([&] { return laeuft(); }));
    schritt(7);
    loeschen(zweiter);  // deleted without a last state
    ASSERT_TRUE(bis([&] { return !laeuft(); }));

    const auto z = eintraege();
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0], "04.M\xE4r.1996  10:00:00  10:00:42  00:00:42  0.42  0.42   MODEM  Oma (030 1234567)");
    // The incoming call left no entry and did not move the clock, so this one begins where the
    // first ended.
    EXPECT_EQ(z[1].substr(13, 28), "10:00:42  10:00:49  00:00:07");
}

TEST_F(Modemmanager, ACallActiveBeforeTheMeterStartsIsMeteredFromTheStart)
{
    mmstarten();
    netz(anrufen("0301234567"), mmanruf::aktiv);
    meterstarten("modemmanager");
    ASSERT_TRUE(bis([&] { return laeuft(); }));
    EXPECT_EQ(dauer(), "0:00") << "ModemManager does not say since when";
    EXPECT_EQ(form->listentext(), "Oma");
}

// ---------------------------------------------------------------- a control socket of the test's own

using Softphone = Meterfixture;

TEST_F(Softphone, AMalformedMessageIsCountedAndShownWhileTheCallsGoOn)
{
    // Non-blocking, because the window connects through the event loop of this same thread: a
    // blocking accept would keep it from ever getting there.
    const int lauscher = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(lauscher, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t laenge = sizeof a;
    ASSERT_EQ(::bind(lauscher, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(lauscher, 2), 0);
    ASSERT_EQ(::getsockname(lauscher, reinterpret_cast<sockaddr*>(&a), &laenge), 0);
    dateischreiben(pfad("WIN.INI"), "[Fenwo Kostometer]\r\n\xDC" "berwachung=1\r\nAnrufquelle=baresip\r\nSoftphone=127.0.0.1:" +
                                         std::to_string(ntohs(a.sin_port)) + "\r\n");
    starten();
    int fd = -1;
    ASSERT_TRUE(bis([&] { return (fd = ::accept4(lauscher, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; }));
    const auto senden = [fd](const std::string& text) { ASSERT_EQ(::send(fd, text.data(), text.size(), 0), ssize_t(text.size())); };
    // The tail of a JSON object that both events share, so that they name the same call x; the
    // beginning with the type is put in front when sending.
    const std::string ereignis = R"("class":"call","id":"x","direction":"outgoing","peeruri":"sip:0301234567@h"})";
    // The bad text is framed properly, so that the reader can find the message after it. Both go
    // out in one send and have to be taken apart; the bad one comes first and is counted by the
    // time the call runs.
    senden(netstring("{kein json") + netstring(R"({"event":true,"type":"CALL_ESTABLISHED",)" + ereignis));
    ASSERT_TRUE(bis([&] { return laeuft(); }));
    const Tquellenstand& stand = form->anrufquellen()->quelle(Tanrufquelle::baresip)->stand();
    EXPECT_TRUE(stand.verbindung);
    EXPECT_EQ(stand.verworfen, 1u);
    EXPECT_NE(c<QCheckBox>("modemueberwachung")->toolTip().indexOf(
                  "Softphone (baresip) 127.0.0.1:" + QString::number(ntohs(a.sin_port)) + ": verbunden; 1 fehlerhafte Meldung verworfen"),
              -1)
        << c<QCheckBox>("modemueberwachung")->toolTip().toStdString();
    senden(netstring(R"({"event":true,"type":"CALL_CLOSED",)" + ereignis));
    ASSERT_TRUE(bis([&] { return !laeuft(); }));
    EXPECT_EQ(form->quellenmeldungen(), 0) << "a connection that stays is nothing to tell";
    ::close(fd);
    ::close(lauscher);
}

}  // namespace
