// Other providers in the windows: the window of the price lists with its import, its
// errors and its deletion; the main window's choice of provider charging a call and
// naming it in the log, read back by the viewer; an entry's zone asked once; and the
// dial-out through the provider's prefix on a Hayes modem.
#include "meterfixture.h"

#include <QInputDialog>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include "modemschleife.h"
#include "tariff/preisliste.h"
#include "ui/anbieterfenster.h"
#include "ui/wochenkarte.h"

#include <QDateTimeEdit>

namespace {

constexpr int fern = 8, vormittag = 4;

// Tele Blau prices Fern on working days from 08:00 to 18:00 alone; the week map test needs that
// gap. Its second row is for a number prefix, 030, instead of a zone. The semicolon separates the
// fields because the comma is the decimal sign, as in 9,9.
const char* const preisliste =
    "Anbieter;Vorwahl;Ziel;Tage;Von;Bis;Preis;Takt;Einwahl\n"
    "Tele Blau;01081;Fern;Mo-Fr;08:00;18:00;9,9;60/1;\n"
    "Tele Blau;01081;030;Mo-So;00:00;24:00;6;60/1;\n"
    "Nord;010055;Fern;Mo-So;00:00;24:00;8;60/60;5\n"
    "Nord;010055;R50;Mo-So;00:00;24:00;4;60/60;5\n";

class Anbietermeter : public Meterfixture {
protected:
    QComboBox* anbieter() const { return c<QComboBox>("anbieter"); }
    QStringList anbietertexte() const
    {
        QStringList t;
        for (int i = 0; i < anbieter()->count(); ++i)
            t << anbieter()->itemText(i);
        return t;
    }
    void anbieterwaehlen(const QString& text) const
    {
        const int i = anbieter()->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        anbieter()->setCurrentIndex(i);
        // setCurrentIndex does not send activated, which Qt keeps for a choice by the user, so it
        // is sent by hand here.
        emit anbieter()->activated(i);
    }
    // Puts the parsed list straight into the provider file without the import window. The tests
    // call it before starten(), so that the window finds the providers when it opens.
    void listeanlegen() const
    {
        ASSERT_TRUE(anbieterdateischreiben(kontext.pfade.anbieterdatei(), preislistelesen(preisliste).anbieter));
    }
    // Returns the text between the last two line ends, so a line without its CRLF is left out. For
    // "a\r\nb\r\n" the last CRLF is at 4, the one before at 1, and substr(3, 1) gives "b". A
    // missing file or one with a single line end gives an empty string.
    std::string letztezeile() const
    {
        const std::string inhalt = dateiinhalt(monatsdatei()).value_or("");
        const auto ende = inhalt.rfind("\r\n");
        const auto anfang = ende == std::string::npos ? std::string::npos : inhalt.rfind("\r\n", ende - 1);
        return anfang == std::string::npos ? std::string() : inhalt.substr(anfang + 2, ende - anfang - 2);
    }
};

TEST_F(Anbietermeter, TheWindowImportsAListShowsItsErrorsByLineAndDeletesAProvider)
{
    starten();
    EXPECT_EQ(anbietertexte(), QStringList{"Telekom"});
    QAction* menue = form->kontextmenue()->findChild<QAction*>("anbieterfenster");
    ASSERT_NE(menue, nullptr);
    EXPECT_EQ(menue->text(), "Anb&ieter...");
    menue->trigger();
    auto* fenster = form->findChild<Tanbieterfenster*>("anbieterfenster");
    ASSERT_NE(fenster, nullptr);
    EXPECT_TRUE(fenster->isVisible());
    auto* liste = fenster->findChild<QTableWidget*>("anbieterliste");
    auto* preise = fenster->findChild<QTableWidget*>("preisliste");
    auto* fehler = fenster->findChild<QListWidget*>("fehlerliste");
    ASSERT_TRUE(liste && preise && fehler);
    // Tables a screen reader reads by their headers.
    EXPECT_FALSE(liste->accessibleName().isEmpty());
    EXPECT_FALSE(preise->accessibleName().isEmpty());
    EXPECT_EQ(liste->horizontalHeaderItem(0)->text(), "Name");
    EXPECT_EQ(preise->horizontalHeaderItem(4)->text(), "Preis (Pf/Min.)");

    const std::filesystem::path falsch = pfad("falsch.csv"), gut = pfad("gut.csv");
    dateischreiben(falsch, "Anbieter;Ziel;Tage;Von;Bis;Preis;Takt\r\n"
                           "Rot;City;Mo-So;00:00;24:00;2;1/1\r\n"
                           "Rot;City;Sa;10:00;12:00;1;1/1\r\n"
                           "Gelb;Mond;Mo-So;00:00;24:00;2;1/1\r\n");
    QString gewaehlt;
    // Takes the place of the file dialog. gewaehlt is captured by reference, so setting it before
    // a click decides which file that click reads.
    fenster->setzdateiwahl([&gewaehlt](QWidget*, const QString&, const QString&) { return gewaehlt; });
    gewaehlt = pfadtext(falsch);
    QTest::mouseClick(fenster->findChild<QPushButton*>("einlesen"), Qt::LeftButton);
    ASSERT_TRUE(fehler->isVisible());
    ASSERT_EQ(fehler->count(), 2);
    EXPECT_TRUE(fehler->item(0)->text().startsWith("Zeile 3, Spalte 4 (Von): gilt zu einer Zeit, zu der schon Zeile 2"))
        << fehler->item(0)->text().toStdString();
    EXPECT_TRUE(fehler->item(1)->text().startsWith("Zeile 4, Spalte 2 (Ziel): ")) << fehler->item(1)->text().toStdString();
    EXPECT_TRUE(fenster->findChild<QLabel*>("fehlerkopf")->text().contains("nicht eingelesen"));
    EXPECT_EQ(liste->rowCount(), 0);
    EXPECT_EQ(anbietertexte(), QStringList{"Telekom"}) << "nothing imported";
    EXPECT_FALSE(std::filesystem::exists(kontext.pfade.anbieterdatei()));

    dateischreiben(gut, preisliste);
    gewaehlt = pfadtext(gut);
    QTest::mouseClick(fenster->findChild<QPushButton*>("einlesen"), Qt::LeftButton);
    EXPECT_FALSE(fehler->isVisible());
    ASSERT_EQ(liste->rowCount(), 2);
    EXPECT_EQ(liste->item(0, 0)->text(), "Tele Blau");
    EXPECT_EQ(liste->item(0, 1)->text(), "01081");
    EXPECT_EQ(liste->item(0, 2)->text(), "Fern, 030");
    EXPECT_EQ(liste->item(0, 3)->text(), "60/1");
    EXPECT_EQ(liste->item(1, 4)->text(), "5");
    ASSERT_EQ(preise->rowCount(), 2) << "the prices of the provider chosen";
    EXPECT_EQ(preise->item(0, 1)->text(), "Mo-Fr");
    EXPECT_EQ(preise->item(0, 4)->text(), "9,9");
    EXPECT_EQ(anbietertexte(), (QStringList{"Telekom", "01081 Tele Blau", "010055 Nord"}));
    EXPECT_TRUE(std::filesystem::exists(kontext.pfade.anbieterdatei()));

    liste->selectRow(1);
    EXPECT_EQ(preise->item(0, 0)->text(), "Fern");
    // The answer has to be arranged before the click, because the question opens inside it and
    // holds the test until it is closed.
    boxbeantworten(QMessageBox::Yes);
    QTest::mouseClick(fenster->findChild<QPushButton*>("loeschen"), Qt::LeftButton);
    EXPECT_EQ(liste->rowCount(), 1);
    EXPECT_EQ(anbietertexte(), (QStringList{"Telekom", "01081 Tele Blau"}));
    EXPECT_EQ((*anbieterdateilesen(kontext.pfade.anbieterdatei())).size(), 1u);
}

TEST_F(Anbietermeter, AProviderChosenChargesTheCallNamesItInTheLogAndTheViewerReadsItBack)
{
    listeanlegen();
    starten();
    EXPECT_EQ(anbieter()->accessibleName(), "Anbieter");
    zellewaehlen(fern, vormittag);
    anbieterwaehlen("010055 Nord");
    c<QToolButton>("Start")->click();
    ticken(90);
    // Two blocks of 60 s at 8 Pf and the fee of 5; half of the second block gone.
    EXPECT_EQ(kosten(), "0.21");
    EXPECT_EQ(gauge(), 500);
    EXPECT_TRUE(form->windowTitle().contains("0.21")) << form->windowTitle().toStdString();
    c<QToolButton>("Ende")->click();
    // The log is in a single-byte character set, where \xFC is ü. The literal is split after it
    // because b and e are hexadecimal digits and would be taken into the escape.
    EXPECT_NE(letztezeile().find("  0.21  0.21  Fern \xFC" "ber 010055 Nord"), std::string::npos) << letztezeile();

    form->protokollviewClick();
    auto* liste = protokolldialog->findChild<QTableView*>("protokollliste");
    ASSERT_NE(liste, nullptr);
    ASSERT_EQ(liste->model()->columnCount(), 8);
    EXPECT_EQ(liste->model()->headerData(Tprotokolldialog::spalteanbieter, Qt::Horizontal).toString(), "Anbieter");
    // The log line holds both as one text, Fern über 010055 Nord; the viewer has to split it into
    // the entry and the provider.
    EXPECT_EQ(liste->model()->index(0, Tprotokolldialog::spalteanbieter).data().toString(), "010055 Nord");
    EXPECT_EQ(liste->model()->index(0, Tprotokolldialog::spalteeintrag).data().toString(), "Fern");
    protokolldialog->hide();

    // The choice is kept for the next run.
    form->beenden(false);
    // With the old window gone, the provider shown after starten() can come from nothing but what
    // was saved.
    form.reset();
    starten();
    EXPECT_EQ(anbieter()->currentText(), "010055 Nord");
}

TEST_F(Anbietermeter, AnEntrysZoneIsAskedOnceForAProviderThatPricesZones)
{
    listeanlegen();
    // A tariff of its own: the R50 preset with one price changed.
    Tnummertarif eigen = vorgabe(2);
    // One changed price is enough to make the tariff equal no preset, so the zone cannot be told
    // from it and has to be asked. Hamburg keeps preset 4, Fern.
    eigen.slot[0].preiserste += 100;
    buchanlegen({bucheintrag("0891234", "Eigen", eigen), bucheintrag("0401234", "Hamburg", vorgabe(4))});
    starten();
    anbieterwaehlen("010055 Nord");
    int gefragt = 0;
    QString frage;
    // Prepares the answer to the next dialog, so it is called before the entry is chosen. zone is
    // captured by value because the handler runs after this call has returned; gefragt and frage
    // are locals of the test and outlive it.
    auto antworten = [&](const QString& zone) {
        spaetermodal([&, zone](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            if (!dialog)
                return falschermodaler(w);
            ++gefragt;
            frage = dialog->labelText();
            EXPECT_EQ(dialog->comboBoxItems(), (QStringList{"City", "R50", "R200", "Fern"}));
            dialog->setTextValue(zone);
            dialog->accept();
        });
    };
    // The preset says Fern: nobody is asked.
    waehlen("Hamburg");
    QCoreApplication::processEvents();
    EXPECT_EQ(gefragt, 0);
    antworten("R50");
    waehlen("Eigen");
    abarbeitenbis([&] { return gefragt == 1; });
    ASSERT_EQ(gefragt, 1);
    EXPECT_TRUE(frage.contains(QString::fromUtf8("010055 Nord rechnet nach Zonen ab. In welcher Zone liegt „Eigen (0891234)“?")))
        << frage.toStdString();
    QCoreApplication::processEvents();
    c<QToolButton>("Start")->click();
    ticken(60);
    // 4 Pf and the fee of 5 give 9; the Fern price would have given 8 + 5 = 13, so the amount
    // shows that the answer was used.
    EXPECT_EQ(kosten(), "0.09") << "R50: one block of 4 and the fee";
    c<QToolButton>("Ende")->click();
    EXPECT_TRUE(dateiinhalt(kontext.pfade.zonendatei()).value_or("").find("R50;0891234;Eigen") != std::string::npos);
    // Kept: chosen again, and in the next run, it is not asked again.
    waehlen("Hamburg");
    waehlen("Eigen");
    form.reset();
    starten();
    waehlen("Eigen");
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(gefragt, 1);
}

TEST_F(Anbietermeter, TheWeekMapShowsADestinationByAProviderAndRanksItsProviders)
{
    listeanlegen();
    starten();
    QAction* karte = form->findChild<QAction*>("wochenkarte");
    ASSERT_NE(karte, nullptr);
    karte->trigger();
    auto* w = form->findChild<Twochenkarte*>("wochenkarte");
    ASSERT_NE(w, nullptr);
    w->findChild<QLineEdit*>("dauer")->setText("5:00");
    w->findChild<QComboBox*>("ziel")->setCurrentText("Fern");
    auto* wahl = w->findChild<QComboBox*>("anbieter");
    ASSERT_NE(wahl, nullptr);
    EXPECT_EQ(wahl->count(), 3);
    // The map by Tele Blau: 9,9 Pf a minute on working days by day, no price at night.
    wahl->setCurrentText("01081 Tele Blau");
    const Tkostenkarte& k = w->kartenfeld()->karte();
    // Cells are half hours, so 20 is 10:00 and 40 is 20:00. Five minutes at 9,9 Pf are 49.5 Pf,
    // shown as 50. An hour without a price gives nullopt, not zero, so that it cannot pass for a
    // free call.
    EXPECT_EQ(k.zellen[0][20].kosten, Tbetrag::pfennig(50)) << "Monday 10:00";
    EXPECT_EQ(k.zellen[0][40].kosten, std::nullopt) << "Monday 20:00";
    // The ranking adds Fern through each provider, with its saving against the Telekom's Fern.
    w->findChild<QDateTimeEdit*>("zeitpunkt")->setDateTime(QDateTime(QDate(1996, 3, 4), QTime(10, 0)));
    auto* rang = w->findChild<QTableWidget*>("rangliste");
    QStringList namen;
    int nord = -1;
    for (int r = 0; r < rang->rowCount(); ++r)
        if (rang->item(r, 1)) {
            namen << rang->item(r, 1)->text();
            if (rang->item(r, 1)->text() == QString::fromUtf8("Fern über 010055 Nord"))
                nord = r;
        }
    ASSERT_GE(nord, 0) << namen.join(", ").toStdString();
    EXPECT_TRUE(namen.contains(QString::fromUtf8("Fern über 01081 Tele Blau")));
    // Nord: 5 blocks of 8 Pf and the fee of 5 are 45 Pf. Telekom: 300 s in units of 11.50 s are 27
    // begun units of 12 Pf, 3.24 DM, and 3.24 - 0.45 = 2.79.
    EXPECT_EQ(rang->item(nord, 3)->text(), "0.45");
    EXPECT_EQ(rang->item(nord, 5)->text(), "2.79") << "the Telekom's Fern costs 3.24";
    // The cheapest start looks at every tariff of the destination, not the map's alone:
    // the Telekom's night, 3 units of 120 s, is cheaper than Nord's 0.45.
    EXPECT_TRUE(w->findChild<QLabel*>("billigstertag")->text().startsWith(
        QString::fromUtf8("Di 05.03.1996 02:00, 0.36 DM über Telekom (0.14 DM weniger als jetzt)")))
        << w->findChild<QLabel*>("billigstertag")->text().toStdString();
}

class Anbieterwahl : public Anbietermeter {
protected:
    void SetUp() override
    {
        Anbietermeter::SetUp();
        ASSERT_TRUE(hayes.bereit());
        ASSERT_TRUE(sperren.isValid());
        // Points the lock folder to a temporary directory before the test calls starten(), so the
        // system's own is left alone.
        kontext.sperrordner = sperren.path().toStdString();
    }
    Thayesmodem hayes;
    QTemporaryDir sperren;
};

TEST_F(Anbieterwahl, AnwaehlenDialsTheProvidersPrefixBeforeTheNumber)
{
    listeanlegen();
    buchanlegen({bucheintrag("030 1234", "Oma", vorgabe(1))});
    starten();
    Tmodemwerte werte;
    werte.geraet = hayes.geraet();
    modemeinstellen(werte);
    waehlen("Oma");
    anbieterwaehlen("01081 Tele Blau");
    auto* dialup = c<QToolButton>("dialup");
    ASSERT_TRUE(dialup->isEnabled());
    dialup->click();
    ASSERT_TRUE(bisbedient(hayes, [dialup] { return dialup->toolTip().startsWith(QString::fromUtf8("Gewählt")); }));
    // The blank of "030 1234" is dropped and the prefix 01081 put in front. The semicolon is the
    // Hayes sign for going back to command mode after dialling, which a voice call needs.
    EXPECT_EQ(hayes.empfangen, "ATDT010810301234;\r");
    c<QToolButton>("Start")->click();
    EXPECT_TRUE(laeuft());
    ticken(60);
    // The entry has the City preset, which the list does not price for Tele Blau, so the row for
    // numbers beginning with 030 applies.
    EXPECT_EQ(kosten(), "0.06") << "030 by Tele Blau's prefix: a minute at 6 Pf";
}

}  // namespace
