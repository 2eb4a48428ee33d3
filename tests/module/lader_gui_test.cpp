// The program's modules through the program's own loader, from a test program that lies
// beside them as the program does in the build: the viewer opens the analysis and prints
// with the windows module, the sound output plays with the sound module, and a missing
// module is told, never a crash. Qt Charts, the print support and the sound server's
// client library are mapped only once their module is loaded.
#include "stelluhr.h"
#include "testpfade.h"
#include "platform/modul.h"
#include "platform/modulton.h"
#include "ui/protokolldialog.h"
#include "ui/tarifform.h"
#include "ui/zusatzfenster.h"
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// True when a shared object whose file name starts with the name is in this process.
bool geladen(const std::string& name)
{
    std::ifstream karte("/proc/self/maps");
    std::string zeile;
    while (std::getline(karte, zeile))
        if (zeile.find("/" + name) != std::string::npos)
            return true;
    return false;
}

const std::string maerz96 =
    "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n"
    "04.M\xE4r.1996  10:00:00  10:05:00  00:05:00  0.46  0.46  Tante   Erna (0221 12345)\r\n"
    "05.M\xE4r.1996  09:00:00  09:01:00  00:01:00  0.12  0.58   MODEM\r\n";

struct Laderfixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(verzeichnis.isValid());
        pfad = fs::path(verzeichnis.path().toStdString());
        kontext.pfade = testpfade(pfad);
        uhr.setzen({1996, 3, 10, 12, 0, 0, 0});
        kontext.uhr = &uhr;
        std::ofstream(pfad / "M\xC3\xA4rz.96", std::ios::binary) << maerz96;
        // Notes and closes every modal window that comes up over the viewer (the
        // analysis, a message).
        QObject::connect(&waechter, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget(); w && w != betrachter) {
                const auto* box = qobject_cast<QMessageBox*>(w);
                fenster.push_back({w->metaObject()->className(), box ? box->text() : w->windowTitle()});
                // The print preview saves the month as a PDF, as a user without a printer does.
                if (auto* pdf = w->findChild<QAction*>("pdfspeichern"))
                    pdf->trigger();
                else
                    w->close();
            }
        });
        waechter.start(5);
    }

    struct Fenster {
        QString klasse;
        QString text;
    };
    QTemporaryDir verzeichnis;
    fs::path pfad;
    Tstelluhr uhr;
    Tkontext kontext;
    QTimer waechter;
    QWidget* betrachter = nullptr;  // the viewer, which stays open
    std::vector<Fenster> fenster;
};

// First in this file: whoever runs all tests in one process sees the libraries unloaded.
TEST_F(Laderfixture, TheViewerOpensTheAnalysisAndPrintsThroughTheWindowsModule)
{
    EXPECT_FALSE(geladen("libQt6Charts.so"));
    EXPECT_FALSE(geladen("libQt6PrintSupport.so"));
    EXPECT_FALSE(geladen(fenstermodul.datei));

    kontext.drucker = [this] { return zusatzfenster().druckflaeche(pfad); };
    Tanwendung anwendung(anwendungsdienste(kontext));
    Tprotokolldialog dialog(kontext, anwendung);
    betrachter = &dialog;
    const fs::path pdf = pfad / "märz.pdf";
    dialog.setzdateiwahl([&](const QString&, const QString&, const QString&) {
        return QString::fromStdString(pdf.string());
    });
    dialog.show();
    QApplication::processEvents();
    dialog.findChild<QPushButton*>("auswertung")->click();
    ASSERT_GE(fenster.size(), 1u);
    EXPECT_EQ(fenster[0].klasse, "Tauswertungsdialog");
    EXPECT_EQ(fenster[0].text, "Auswertung");
    EXPECT_TRUE(geladen("libQt6Charts.so"));
    EXPECT_TRUE(geladen(fenstermodul.datei));

    // The preview comes up, printer or not; its PDF button writes where the user said.
    dialog.findChild<QPushButton*>("druckmonat")->click();
    ASSERT_EQ(fenster.size(), 3u);
    EXPECT_EQ(fenster[1].klasse, "QPrintPreviewDialog");
    EXPECT_TRUE(fenster[2].text.contains(QString::fromStdString(pdf.string()))) << fenster[2].text.toStdString();
    std::string anfang(4, '\0');
    std::ifstream(pdf, std::ios::binary).read(anfang.data(), 4);
    EXPECT_EQ(anfang, "%PDF");
    EXPECT_TRUE(geladen("libQt6PrintSupport.so"));
}

TEST_F(Laderfixture, AMissingWindowsModuleIsToldWhenTheAnalysisOrThePrintoutIsOpened)
{
    Tzusatzfenster& ohne = zusatzfensterladen({pfad / "leer"});
    QWidget eltern;
    eltern.setWindowTitle("Protokoll");
    Tanwendung anwendung(anwendungsdienste(kontext));
    ohne.auswertungzeigen(anwendung, 1996, &eltern, {});
    ASSERT_EQ(fenster.size(), 1u);
    EXPECT_TRUE(fenster[0].text.startsWith(QString::fromUtf8("Die Auswertung kann nicht geöffnet werden.")));
    EXPECT_TRUE(fenster[0].text.contains(fenstermodul.datei)) << fenster[0].text.toStdString();
    EXPECT_TRUE(fenster[0].text.contains(QString::fromStdString((pfad / "leer").string())));

    const Tdruckausgang a = ohne.monatdrucken([] { return nullptr; }, {"März 96", {"x"}, {}, "Vorschau"}, &eltern, {});
    EXPECT_FALSE(a.gedruckt);
    EXPECT_FALSE(a.abgebrochen);
    EXPECT_NE(a.fehler.find("Das Drucken ist nicht möglich."), std::string::npos) << a.fehler;
    EXPECT_NE(a.fehler.find(fenstermodul.datei), std::string::npos) << a.fehler;
    EXPECT_EQ(ohne.druckflaeche(pfad), nullptr);
}

TEST_F(Laderfixture, TheSoundModuleLoadsForTheFirstSoundAndWaitsForTheDeferredLoad)
{
    std::vector<std::function<void()>> aufgeschoben;
    Tmodulton ton("", "", modulordner(), [&](std::function<void()> f) { aufgeschoben.push_back(std::move(f)); });
    ton.spielen("remind.wav");
    ton.spielen("remind.wav");
    ton.spielen("vfunk.wav");
    ASSERT_EQ(aufgeschoben.size(), 1u);
    EXPECT_FALSE(ton.geladen());
    aufgeschoben[0]();
    EXPECT_TRUE(ton.geladen());
    EXPECT_TRUE(geladen("libpulse.so"));
    EXPECT_TRUE(geladen(tonmodul.datei));
    // Once loaded, sounds go straight to the module.
    ton.spielen("freizeic.wav");
    EXPECT_EQ(aufgeschoben.size(), 1u);
}

TEST_F(Laderfixture, WithoutTheSoundModuleTheProgramStaysSilentAndSaysWhyOnce)
{
    Tmodulton ton("", "", {pfad / "leer"});
    ::testing::internal::CaptureStderr();
    ton.spielen("remind.wav");
    ton.spielen("vfunk.wav");
    const std::string meldung = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ton.geladen());
    EXPECT_EQ(meldung, "kostometer: ohne Ton: Die Programmdatei kostometer-ton.so fehlt (gesucht in " +
                           (pfad / "leer").string() + ").\n");
}

TEST(Modulordner, TheInstalledFolderBesideTheProgramComesFirstThenTheProgramsOwn)
{
    const std::vector<fs::path> ordner = modulordner("/usr/bin/kostometer");
    ASSERT_EQ(ordner.size(), 2u);
    EXPECT_EQ(ordner[0].filename(), "kostometer");
    EXPECT_EQ(*std::next(ordner[0].begin()), "usr");
    EXPECT_EQ(*std::next(ordner[0].begin(), 2), "lib");
    EXPECT_EQ(ordner[1], fs::path("/usr/bin"));
}

TEST(Modulladen, AFileThatIsNoModuleLacksTheEntryOrOffersAnotherVersionIsRefusedWithItsReason)
{
    QTemporaryDir verzeichnis;
    const fs::path pfad(verzeichnis.path().toStdString());
    std::ofstream(pfad / "kaputt.so") << "kein ELF";
    struct Fall {
        std::vector<fs::path> ordner;
        const char* datei;
        const char* eintrag;
        int version;
        std::string grund;
    };
    const Fall faelle[] = {
        {{pfad}, "kaputt.so", "eintrag", 1, "kann nicht geladen werden"},
        {modulordner(), tonmodul.datei, "kostometer_fenster", tonmodul.version,
         "passt nicht zu diesem Programm (kostometer_fenster fehlt)"},
        {modulordner(), tonmodul.datei, tonmodul.eintrag, tonmodul.version + 1,
         "passt nicht zu diesem Programm (nicht die Schnittstelle " + std::to_string(tonmodul.version + 1) + ")"},
    };
    for (const Fall& f : faelle) {
        const Twert<void*> objekt = modulobjekt(f.ordner, f.datei, f.eintrag, f.version);
        EXPECT_FALSE(objekt) << f.datei << " " << f.eintrag;
        EXPECT_NE(objekt.grund().find(f.grund), std::string::npos) << objekt.grund();
    }
    // The declaration finds its own module, entry and version.
    const Twert<Ttonmodul*> ton = modulladen(tonmodul);
    EXPECT_TRUE(ton && *ton) << ton.grund();
}

}  // namespace

#include "hayesmodem.h"
#include "platform/modemport.h"
#include "platform/serielleleitung.h"
#include <QElapsedTimer>

namespace {

// The dial-out's port comes with the modem module, mapped only when a port is first
// opened; the modem's answer arrives through it. Qt Serial Port is never loaded: it
// would take lock files of its own.
TEST(Modemmodul, ThePortComesWithTheModuleAtItsFirstOpeningAndHearsTheModem)
{
    Thayesmodem modem;
    ASSERT_TRUE(modem.bereit());
    Tmodemport port;
    EXPECT_FALSE(geladen(seriellmodul.datei));
    const Tergebnis offen = port.oeffnen(modem.geraet());
    ASSERT_TRUE(offen) << offen.grund();
    EXPECT_TRUE(geladen(seriellmodul.datei));
    EXPECT_FALSE(geladen("libQt6SerialPort.so"));
    QByteArray gehoert;
    QObject::connect(&port, &Tmodemport::empfangen, [&](const QByteArray& b) { gehoert += b; });
    port.senden("AT\r");
    QElapsedTimer uhr;
    uhr.start();
    while (!gehoert.contains("OK") && uhr.elapsed() < 5000) {
        modem.bedienen();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(gehoert.contains("OK")) << gehoert.toStdString();
    EXPECT_EQ(modem.empfangen, "AT\r");
    port.schliessen();
    EXPECT_FALSE(port.offen());
}

}  // namespace
