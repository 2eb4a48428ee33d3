// The desktop's notifications where no tray is, against python3-dbusmock's notification
// daemon on a private session bus: the end of a call, the limit and a dial-out that
// failed, under the desktop entry's name and icon, one notification replacing the last.
#include "meterfixture.h"
#include "mitteilungsbus.h"
#include "platform/mitteilung.h"
#include "platform/waehlsteuerung.h"

#include <QSettings>
#include <QTest>
#include <QSystemTrayIcon>

#include "ui/traywaechter.h"

namespace {

constexpr int city = 5, vormittag = 4;

class Mitteilung : public Meterfixture {
protected:
    void SetUp() override
    {
        Meterfixture::SetUp();
        if (!bus.grund().empty())
            GTEST_SKIP() << bus.grund();
        mitteilung = std::make_unique<Tmitteilung>();
        kontext.mitteilung = mitteilung.get();
        kontext.trayverfuegbar = [this] { return tray; };
    }
    void TearDown() override
    {
        Meterfixture::TearDown();
        mitteilung.reset();
    }
    // The calls the daemon took, once it has answered the last one sent.
    std::vector<Tmitteilungsbus::Aufruf> aufrufe(size_t anzahl)
    {
        std::vector<Tmitteilungsbus::Aufruf> a;
        // The caller checks what came; a wait that ran out leaves fewer.
        static_cast<void>(QTest::qWaitFor([&] {
            a = bus.aufrufe();
            return a.size() >= anzahl;
        }));
        return a;
    }
    void gespraech(int sekunden)
    {
        form->StartClick();
        ticken(sekunden);
        form->EndeClick();
    }

    Tmitteilungsbus bus;
    std::unique_ptr<Tmitteilung> mitteilung;
    bool tray = false;
};

// The name and the icon the desktop entry gives the program.
QString eintragswert(const char* schluessel)
{
    QSettings eintrag(QString::fromUtf8(KOSTO_FIXTURES "/../../data/kostometer.desktop"), QSettings::IniFormat);
    return eintrag.value(QString("Desktop Entry/") + schluessel).toString();
}

TEST_F(Mitteilung, TheEndOfACallGoesToTheDesktopWithoutATrayAndReplacesTheLastOne)
{
    starten();
    zellewaehlen(city, vormittag);
    gespraech(20);
    auto a = aufrufe(1);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].name, eintragswert("Name"));
    EXPECT_EQ(a[0].symbol, eintragswert("Icon"));
    EXPECT_EQ(a[0].hinweise.value("desktop-entry").toString(), "kostometer");
    EXPECT_EQ(a[0].ersetzt, 0u);
    EXPECT_EQ(a[0].titel, QString::fromUtf8("Gespräch beendet"));
    EXPECT_EQ(a[0].text, QString::fromUtf8("Gespräch beendet: 0:20, Kosten 0.12 DM"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return mitteilung->nummer() != 0; }));
    const uint erste = mitteilung->nummer();

    gespraech(40);
    a = aufrufe(2);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].ersetzt, erste) << "replaced, not stacked";
    EXPECT_EQ(a[1].text, QString::fromUtf8("Gespräch beendet: 0:40, Kosten 0.12 DM"));
}

// The limit is told when the running call passes it, the end of the call after it.
TEST_F(Mitteilung, TheLimitPassedDuringACallIsToldAtOnceAndTheEndAfterIt)
{
    dateischreiben(monatsdatei(), "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n"
                                  "01.M\xE4r.1996  09:00:00  09:30:00  00:30:00  49.90  49.90\r\n");
    starten();
    zellewaehlen(city, vormittag);
    form->anwendung().grenzesetzen(Tbetrag::pfennig(5000));
    spaetermodal([](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            box->accept();
    });
    form->StartClick();
    ticken(20);
    auto a = aufrufe(1);
    ASSERT_EQ(a.size(), 1u) << "told while the call runs";
    EXPECT_EQ(a[0].titel, QString::fromUtf8("Monatsgrenze überschritten"));
    EXPECT_EQ(a[0].text, QString::fromUtf8("Die Kosten dieses Monats (50.02 DM) haben die Grenze von 50.00 DM überschritten."));
    form->EndeClick();
    a = aufrufe(2);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].titel, QString::fromUtf8("Gespräch beendet"));
    EXPECT_EQ(a[1].text, QString::fromUtf8("Gespräch beendet: 0:20, Kosten 0.12 DM")) << "the limit is not told twice";
}

TEST_F(Mitteilung, AStartThatBeginsTheCallAnewIsTold)
{
    starten();
    zellewaehlen(city, vormittag);
    form->StartClick();
    ticken(30);
    form->StartClick();
    const auto a = aufrufe(1);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].titel, QString::fromUtf8("Gespräch neu gestartet"));
    EXPECT_EQ(a[0].text, QString::fromUtf8("Gespräch neu gestartet: die 0:30 davor (Kosten 0.12 DM) sind nicht protokolliert"));
}

TEST_F(Mitteilung, ADialOutThatFailedIsToldAndATrayKeepsItsOwnMessages)
{
    starten();
    emit form->wahlsteuerung()->beendet("Kein Freizeichen");
    auto a = aufrufe(1);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].titel, QString::fromUtf8("Anwählen fehlgeschlagen"));
    EXPECT_EQ(a[0].text, "Kein Freizeichen");

    // With a tray its messages stay there.
    tray = true;
    form->findChild<Ttraywaechter*>("traywaechter")->pruefen();
    ASSERT_NE(form->findChild<QSystemTrayIcon*>("tray"), nullptr);
    zellewaehlen(city, vormittag);
    gespraech(20);
    QTest::qWait(200);
    EXPECT_EQ(bus.aufrufe().size(), 1u);
}

}  // namespace
