// The log line that Stop appends to the month file when "&Protokoll" is ticked.
#include "meterfixture.h"
#include "ui/protokollmodell.h"

#include <QTest>

namespace {

constexpr int r50 = 2;
const std::string kopfzeile = "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n";

using Protokoll = Meterfixture;

// The button, the system command and the carrier's loss each stop a logged call: its chirp
// is played and its line is appended (what the line holds is the application's rule).
TEST_F(Protokoll, EveryLoggedStopChirpsAndAppendsTheCallWithTheCostShown)
{
    buchanlegen({bucheintrag("0301234", "Oma", vorgabe(r50))});
    starten();
    ueberwachen();
    c<QCheckBox>("protokoll")->setChecked(true);
    const std::vector<std::pair<const char*, std::function<void()>>> wege = {
        {"button", [this] { c<QToolButton>("Ende")->click(); }},
        {"system command", [this] { form->systembefehl(befehlstopp); }},
        {"carrier", [this] {
             traegersetzen(false);
             ticken(1);
         }},
    };
    waehlen("Oma");
    for (size_t i = 0; i < wege.size(); ++i) {
        SCOPED_TRACE(wege[i].first);
        if (i == 2) {
            traegersetzen(true);
            ticken(0);
            ASSERT_TRUE(modemgespraech());
        } else {
            form->StartClick();
        }
        ticken(10);
        ton.gespielt.clear();
        wege[i].second();
        EXPECT_FALSE(laeuft());
        EXPECT_EQ(gespielt("vfunk.wav"), 1);
        const auto zeilen = dateiinhalt(monatsdatei());
        ASSERT_TRUE(zeilen);
        EXPECT_EQ(std::count(zeilen->begin(), zeilen->end(), '\n'), static_cast<long>(i + 2)) << *zeilen;
    }
}

TEST_F(Protokoll, AMonthFileThatCannotBeAppendedToIsKeptAndToldAfterTheStop)
{
    // A directory in the month file's place can be neither read nor appended to.
    std::filesystem::create_directory(monatsdatei());
    dateischreiben(monatsdatei() / "darin", "bleibt");
    starten();
    c<QCheckBox>("protokoll")->setChecked(true);
    form->StartClick();
    ticken(5);
    ton.gespielt.clear();

    Boxinhalt box;
    bool laeuftbeimeldung = true;
    spaetermodal([&](QWidget* w) {
        laeuftbeimeldung = laeuft();
        boxlesen(w, QMessageBox::Ok, &box);
    });
    c<QToolButton>("Ende")->click();
    EXPECT_FALSE(laeuft()) << "the stop completes";
    abarbeitenbis([&] { return !box.text.isEmpty(); });
    EXPECT_TRUE(box.text.startsWith("Kann nicht nach " + pfadtext(monatsdatei()) + " schreiben: "))
        << box.text.toStdString() << " names the reason";
    EXPECT_TRUE(box.text.contains(QString::fromUtf8("\nNicht eingetragen: 04.M\u00e4r.1996  10:00:00"))) << "and shows the entry";
    EXPECT_FALSE(laeuftbeimeldung) << "the message comes after the stop";
}

}  // namespace

namespace {

// The monthly limit: told once, at the stop that takes the total past it.
TEST_F(Protokoll, AStopThatTakesTheMonthPastItsLimitIsToldOnce)
{
    dateischreiben(kontext.pfade.profildatei(), "[Fenwo Kostometer]\r\nProtokoll=1\r\nMonatsgrenze=0.20\r\n");
    starten();
    zellewaehlen(5, 4);  // City, Vormittag: 0.12 a unit of 90 s
    for (int anruf = 1; anruf <= 3; ++anruf) {
        SCOPED_TRACE(anruf);
        QString gezeigt;
        if (anruf == 2)
            spaetermodal([&gezeigt](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box)
                    return falschermodaler(w);
                gezeigt = box->text();
                box->accept();
            });
        form->StartClick();
        ticken(30);
        form->EndeClick();
        abarbeitenbis([&] { return anruf != 2 || !gezeigt.isEmpty(); });
        if (anruf == 2)
            EXPECT_EQ(gezeigt, QString::fromUtf8("Die Kosten dieses Monats (0.24 DM) haben die Grenze von 0.20 DM überschritten."));
        else
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no message below or already above the limit";
    }
}

// The limit is typed as every amount of the meter is: a comma or a point, whatever the
// locale; a spin box of the locale would read one of them as a thousands mark.
TEST_F(Protokoll, TheMonthLimitTakesACommaAndAPointAlike)
{
    starten();
    for (const char* text : {"0,30", "0.30", "12,5"}) {
        spaetermodal([text](QWidget* w) {
            auto* dialog = qobject_cast<QDialog*>(w);
            auto* feld = w->findChild<QLineEdit*>();
            if (!dialog || !feld)
                return falschermodaler(w);
            feld->selectAll();
            QTest::keyClicks(feld, text);
            dialog->accept();
        });
        form->monatsgrenzeClick();
        EXPECT_EQ(form->einstellungen().monatsgrenze, Tbetrag::pfennig(std::string(text) == "12,5" ? 1250 : 30)) << text;
    }
    // What is no amount cannot be typed.
    spaetermodal([](QWidget* w) {
        auto* feld = w->findChild<QLineEdit*>();
        if (!feld)
            return falschermodaler(w);
        feld->selectAll();
        QTest::keyClicks(feld, "1,2,34x");
        EXPECT_EQ(feld->text(), "1,23");
        qobject_cast<QDialog*>(w)->reject();
    });
    form->monatsgrenzeClick();
    EXPECT_EQ(form->einstellungen().monatsgrenze, Tbetrag::pfennig(1250)) << "cancelled: as it was";
}

// The open viewer observes the log: the first call logged brings its month into the list,
// the next joins the month shown, in its order and under its filter.
TEST_F(Protokoll, TheOpenViewerShowsEachCallLoggedAfterItOpened)
{
    buchanlegen({bucheintrag("0301234", "Oma", vorgabe(r50))});
    starten();
    c<QCheckBox>("protokoll")->setChecked(true);
    form->protokollviewClick();
    auto* monate = protokolldialog->findChild<QComboBox*>("protokolle");
    auto* hinweis = protokolldialog->findChild<QLabel*>("leerhinweis");
    ASSERT_EQ(monate->count(), 0);
    ASSERT_TRUE(hinweis->isVisibleTo(protokolldialog));
    const auto zeilen = [this] {
        QStringList z;
        for (int i = 0; i < protokolldialog->modell().rowCount(); ++i)
            z << protokolldialog->modell().zeile(i);
        return z.join(u'\n').toStdString();
    };

    waehlen("Oma");
    form->StartClick();
    ticken(65);
    c<QToolButton>("Ende")->click();
    ASSERT_EQ(monate->count(), 1);
    EXPECT_EQ(monate->currentText(), QString::fromUtf8("März 1996"));
    EXPECT_FALSE(hinweis->isVisibleTo(protokolldialog));
    EXPECT_EQ(zeilen(), "04.M\xC3\xA4r.1996\t10:00:00\t10:01:05\t00:01:05\t0.36\t0.36\tOma (0301234)");

    protokolldialog->findChild<QLineEdit*>("filter")->setText("Oma");
    c<QToolButton>("auswahlweg")->click();
    zellewaehlen(5, 3);  // Freizeit, City: a call without an entry, which the filter leaves out
    form->StartClick();
    ticken(30);
    c<QToolButton>("Ende")->click();
    waehlen("Oma");
    form->StartClick();
    ticken(10);
    c<QToolButton>("Ende")->click();
    EXPECT_EQ(protokolldialog->monatsdaten().anrufe.size(), 3u) << "the month shown took both calls";
    EXPECT_EQ(zeilen(), "04.M\xC3\xA4r.1996\t10:00:00\t10:01:05\t00:01:05\t0.36\t0.36\tOma (0301234)\n"
                        "04.M\xC3\xA4r.1996\t10:01:35\t10:01:45\t00:00:10\t0.12\t0.60\tOma (0301234)")
        << "under the filter typed before";
}

}  // namespace
