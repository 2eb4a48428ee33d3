/*
 * Drives the month-log dialog through its real Qt widgets and checks what it lists, sorts,
 * filters, sums, prints and exports, then tests the PDF print surface on its own. The dialog tests
 * share a fixture: they write month files into a temporary folder, set the clock and call
 * zeigen(), because showing the dialog is what reads the folder. Results are read back from the
 * table model, the labels and a shared recording of the printed pages. A timer closes message
 * boxes and notes their text, so a click that opens one returns to the test.
 */
#include "stelluhr.h"
#include "testpfade.h"
#include "tonaufnahme.h"
#include "calllog/druck.h"
#include "platform/qtdrucker.h"
#include "ui/protokolldialog.h"
#include "ui/protokollmodell.h"
#include "ui/tarifform.h"
#include "util/cp1252.h"
#include "calllog/monatsdaten.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QPrintPreviewDialog>
#include <QAction>
#include <sys/stat.h>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "druckattrappe.h"
#include "testhilfen.h"
#include "sonderdateien.h"
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Holds no line end, so callers append their own. The dialog takes this line as the file's
// heading, so it must not turn up among the rows a test reads back.
const std::string kopfzeile = "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt";

// Counts what the printout draws, page by page; every line is 10 units high and every
// character 6 wide.
std::unique_ptr<Tdruckflaeche> zaehldrucker(std::shared_ptr<Tdruckaufnahme> aufnahme, int seitenhoehe,
                                             std::string beginnfehler, std::string hinweis, int seitenbreite)
{
    // The surface writes into the shared recording, not into itself: whoever prints owns and
    // destroys the surface, and the test still has to read the pages afterwards.
    auto d = std::make_unique<Tdruckattrappe>(seitenhoehe, std::move(aufnahme));
    d->breite = seitenbreite;
    d->hoehe = d->festhoehe = 10;
    d->zeichenbreite = d->festzeichenbreite = 6;
    d->beginnfehler = std::move(beginnfehler);
    d->hinweis = std::move(hinweis);
    return d;
}

// What a message box said, noted while it was still open. druckmonatfrei is the state of the print
// button at that moment, which can no longer be seen once the click has returned.
struct Meldung {
    QMessageBox::Icon symbol;
    QString titel;
    QString text;
    bool druckmonatfrei;
};

// Builds a dialog on a temporary folder with a clock and a printer the test controls. The dialog
// is built from kontext and anwendung, so both have to outlive it. Tests may still change kontext
// after SetUp, as those that replace kontext.drucker do.
struct Protokollfixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(verzeichnis.isValid());
        pfad = fs::path(verzeichnis.path().toStdString());
        // Months count from 1, so this is 10 February 1996, and "Februar 1996" is the current
        // month unless a test sets the clock again before zeigen().
        uhr.setzen({1996, 2, 10, 12, 0, 0, 0});
        kontext.uhr = &uhr;
        kontext.pfade = testpfade(pfad);
        // Runs at print time, not here. A test can therefore set seitenhoehe, seitenbreite,
        // beginnfehler or hinweis after SetUp and still affect its next printout.
        kontext.drucker = [this]() -> std::unique_ptr<Tdruckflaeche> {
            return zaehldrucker(aufnahme, seitenhoehe, beginnfehler, hinweis, seitenbreite);
        };
        // Closes every message box as soon as it is up and notes what it said.
        QObject::connect(&boxwaechter, &QTimer::timeout, [this] {
            // Other modal windows, such as the print preview, fail the cast and stay open; the
            // test that opens one has to close it. Boxes that are not modal are not seen here
            // either.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Noted before done(), because closing the box lets the dialog carry on and enable
                // its button again.
                meldungen.push_back({box->icon(), box->windowTitle(), box->text(),
                                     knopf("druckmonat")->isEnabled()});
                box->done(QMessageBox::Ok);
            }
        });
        // The timer also fires inside the event loop a modal box runs. Without it the first click
        // that raises a box would never return.
        boxwaechter.start(5);
        // Clock, paths and printer are in kontext by now; the application's services are made from
        // it, so this has to follow the assignments above.
        anwendung = std::make_unique<Tanwendung>(anwendungsdienste(kontext));
        dialog = std::make_unique<Tprotokolldialog>(kontext, *anwendung);
    }
    void TearDown() override
    {
        // Destroyed by hand, while everything it was built from still exists. Left to the members'
        // reverse order, umgebung, which is declared after the dialog, would go first.
        dialog.reset();
        boxwaechter.stop();
    }
    // Binary mode keeps the CRLF and the cp1252 bytes exactly as given. The stream is a temporary
    // and closes at the end of the statement, so the file is complete before the dialog reads it.
    // An existing file of that name is overwritten.
    void schreiben(const std::string& name, const std::string& inhalt)
    {
        std::ofstream(pfad / name, std::ios::binary) << inhalt;
    }
    // The user's documents folder as the desktop names it (XDG user dirs), made in the
    // test's folder.
    fs::path dokumenteeinrichten()
    {
        const fs::path dokumente = pfad / "Dokumente";
        fs::create_directories(pfad / "xdg");
        fs::create_directories(dokumente);
        std::ofstream(pfad / "xdg" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << dokumente.string() << "\"\n";
        // Set last, when the folder and the user-dirs.dirs file that names it are both in place.
        // Call this before the dialog proposes a file name, or the proposal will not start in this
        // folder.
        umgebung.setzen("XDG_CONFIG_HOME", (pfad / "xdg").c_str());
        return dokumente;
    }
    // The controls are looked up by object name, so renaming one in the dialog makes these return
    // null and the tests crash rather than fail with a message.
    QComboBox* monate() { return dialog->findChild<QComboBox*>("protokolle"); }
    QTableView* liste() { return dialog->findChild<QTableView*>("protokollliste"); }
    int anzahl() { return liste()->model()->rowCount(); }
    // In viewport coordinates, as QTest::mouseClick on the viewport expects. The rectangle is that
    // of the row's first cell; a row scrolled out of view gives no usable click position.
    QRect zeilenrechteck(int i) { return liste()->visualRect(liste()->model()->index(i, 0)); }
    QPushButton* knopf(const char* name) { return dialog->findChild<QPushButton*>(name); }
    QStringList monatstexte()
    {
        QStringList texte;
        for (int i = 0; i < monate()->count(); ++i)
            texte << monate()->itemText(i);
        return texte;
    }
    // The rows as the user sees them, with the filter and the sorting applied, cells joined by
    // tabs. The count comes from the view's model and the text from modell(), so the two must
    // agree on the rows.
    QStringList zeilen()
    {
        QStringList texte;
        for (int i = 0; i < anzahl(); ++i)
            texte << dialog->modell().zeile(i);
        return texte;
    }
    // Showing reads the month files, so files and clock must be set before. Handling the pending
    // events lets the layout settle, without which geometry and click positions would be stale.
    void zeigen()
    {
        dialog->show();
        QApplication::processEvents();
    }

    // Declared first and so destroyed last: the folder is removed with its contents only after
    // everything that may use a file in it.
    QTemporaryDir verzeichnis;
    fs::path pfad;
    Tstelluhr uhr;
    Tkontext kontext;
    std::unique_ptr<Tanwendung> anwendung;
    // One recording for the whole test: pages of a second printout are added after those of the
    // first, which is why tests index seiten by printout.
    std::shared_ptr<Tdruckaufnahme> aufnahme = std::make_shared<Tdruckaufnahme>();
    int seitenhoehe = 1000;
    // 1048576 units, at 6 a character some 174000 characters, so that nothing wraps unless a test
    // narrows the page.
    int seitenbreite = 1 << 20;
    std::string beginnfehler;
    std::string hinweis;
    QTimer boxwaechter;
    std::vector<Meldung> meldungen;
    std::unique_ptr<Tprotokolldialog> dialog;
    Tumgebung umgebung;
};

TEST_F(Protokollfixture, FormAndControls)
{
    EXPECT_EQ(dialog->windowTitle(), "Protokoll");
    EXPECT_FALSE(dialog->isModal()) << "the meter goes on taking Start and Stop";
    EXPECT_EQ(knopf("druckmonat")->text(), "&Monat drucken");
    EXPECT_FALSE(knopf("druckmonat")->icon().isNull());
    EXPECT_EQ(knopf("OKBtn")->text(), "&Schließen");
    EXPECT_FALSE(monate()->isEditable());
    EXPECT_EQ(liste()->verticalHeader()->defaultSectionSize(), 13);
    // Resizable: the list takes what the window grows by, the entry column the rest of
    // the list's width, and the shadow follows the list.
    zeigen();
    EXPECT_LT(dialog->minimumSize().width(), dialog->maximumSize().width());
    auto* schatten = dialog->findChild<QWidget*>("listenschatten");
    // Two sizes, so that a layout that happens to fit one of them does not pass. The loop ends at
    // a width of 1000, which the measurement after it starts from.
    for (const QSize groesse : {QSize(700, 400), QSize(1000, 600)}) {
        dialog->resize(groesse);
        QApplication::processEvents();
        EXPECT_EQ(schatten->geometry(), liste()->geometry().translated(4, 4)) << groesse.width();
        // The left edge of the entry column plus its width must be the viewport's width: a smaller
        // sum leaves a gap at the right, a larger one calls for horizontal scrolling.
        EXPECT_EQ(liste()->horizontalHeader()->sectionViewportPosition(Tprotokolldialog::spalteeintrag) +
                      liste()->columnWidth(Tprotokolldialog::spalteeintrag),
                  liste()->viewport()->width()) << groesse.width();
        // The shadow reaches 4 pixels beyond the list, so the list has to end at least that far
        // before the window's edge.
        EXPECT_LE(liste()->geometry().right() + 4, dialog->width()) << groesse.width();
    }
    const int breit = liste()->width();
    dialog->resize(700, 400);
    QApplication::processEvents();
    // From 1000 to 700 the window loses 300, and the list must lose exactly as much; a fixed
    // margin on either side does not change the difference.
    EXPECT_EQ(breit - liste()->width(), 300);
    dialog->hide();
    // The icons come from the program's resources, not from the icon theme.
    EXPECT_FALSE(dialog->windowIcon().isNull());
    EXPECT_FALSE(knopf("OKBtn")->icon().isNull());
    EXPECT_EQ(knopf("auswertung")->text(), "&Auswertung …");
    EXPECT_EQ(knopf("export")->text(), "E&xport …");
    EXPECT_EQ(knopf("vergleich")->text(), "&Was hätte es gekostet?");

    // The dialog was hidden above, so it is shown again; otherwise the check that the button
    // closes it would hold whatever the button did.
    zeigen();
    knopf("OKBtn")->click();
    EXPECT_FALSE(dialog->isVisible());
}

// Of the six names three are listed. "Januar.txt", "Notizen.96" and "Januar.00" do not appear, and
// being passed over raises no message. The year 12 is shown as 1912, since 2012 would lie after
// the clock's 1996.
TEST_F(Protokollfixture, ListsOnlyMonthFiles)
{
    for (const char* name : {"Januar.96", "Februar.96", "Januar.txt", "Notizen.96", "Januar.00",
                             "Mailbox.12"})
        schreiben(name, kopfzeile + "\r\n");
    zeigen();
    // Newest first with four-digit years; no file can come from after the clock's 1996.
    EXPECT_EQ(monatstexte(), (QStringList{"Februar 1996", "Januar 1996", "Mailbox 1912"}));
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(Protokollfixture, SelectsTheCurrentMonthElseTheFirst)
{
    // A clock month, the files present and the item expected to be selected. The text is in lower
    // case because the match between month and file name ignores case; each comparison below
    // lowers the item's text as well.
    struct Fall {
        int monat;
        std::vector<std::string> dateien;
        QString monatstext;  // the current month's item, empty when none is listed
    };
    const Fall faelle[] = {
        {2, {"Januar.96", "Februar.96"}, "februar 1996"},
        {2, {"Januar.96", "FEBRUAR.96"}, "februar 1996"},
        // Both match; the one listed last wins.
        {2, {"FEBRUAR.96", "Februar.96", "Januar.96"}, "februar 1996"},
        {3, {"Januar.96", "Februar.96"}, ""},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.dateien.back() + " in month " + std::to_string(fall.monat));
        // Removes the files of the case before. The folder is made again under the same path,
        // which the context still points to.
        fs::remove_all(pfad);
        fs::create_directories(pfad);
        // Each file's one line holds its own name, in cp1252 as a month file is, so the row shown
        // reveals which file was loaded, even where two names differ only in case.
        for (const std::string& name : fall.dateien)
            schreiben(name, "Inhalt " + utf8zucp1252(name) + "\r\n");
        uhr.setzen({1996, fall.monat, 10, 12, 0, 0, 0});
        zeigen();
        ASSERT_EQ(monate()->count(), static_cast<int>(fall.dateien.size()));
        // Without a match the first item is expected. With several matches the loop keeps
        // overwriting, so the last one counts, as with "FEBRUAR.96" beside "Februar.96".
        int erwartet = 0;
        for (int i = 0; i < monate()->count(); ++i)
            if (!fall.monatstext.isEmpty() && monate()->itemText(i).toLower() == fall.monatstext)
                erwartet = i;
        EXPECT_EQ(monate()->currentIndex(), erwartet);
        if (!fall.monatstext.isEmpty()) {
            EXPECT_EQ(monate()->currentText().toLower(), fall.monatstext);
        }
        // The selected month's lines are the ones shown.
        QString datei = monate()->currentText();
        // Turns the item back into its file's name: "Februar 1996" becomes "Februar.96". The
        // spelling is kept, so "FEBRUAR 1996" leads to the other file. The line is no call, so its
        // first word fills the first column and the rest follows after a tab.
        datei.replace(" 1996", ".96");
        EXPECT_EQ(zeilen(), QStringList{"Inhalt\t" + datei});
        // Showing a dialog that is already visible would not read the folder again, so each case
        // ends hidden.
        dialog->hide();
    }
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(Protokollfixture, NoMonthFileLeavesEverythingEmpty)
{
    schreiben("Notizen.96", "nichts\r\n");
    zeigen();
    EXPECT_EQ(monate()->count(), 0);
    EXPECT_EQ(anzahl(), 0);
    EXPECT_FALSE(knopf("druckmonat")->isEnabled());
    // Called directly because a disabled button ignores click(). The method itself must return
    // without starting a printout when no month is selected.
    dialog->druckmonatClick();
    EXPECT_EQ(aufnahme->begonnen, 0);
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(Protokollfixture, LinesShowAsColumnsAndPickingAnotherMonthReloads)
{
    // Covers what the reader has to put up with: an empty line, which gives no row; runs of blanks
    // in an entry, which shrink to one; MODEM before the entry; "unb." in place of a cost; and a
    // last line ended by LF alone. The literal is split before "e" because a hex escape would
    // swallow that letter.
    schreiben("Februar.96", kopfzeile + "\r\n\r\n"
                            "10.Feb.1996  09:58:00  10:03:00  00:05:00  0.46  12.57   MODEM  Tante   Erna (0221 12345)\r\n"
                            "10.Feb.1996  11:00:00  11:01:00  00:01:00  unb.  12.57  Gr\xFC\xDF" "e\n");
    // A heading is recognised by its beginning: this one differs from the usual line after
    // "Datum(Ende)" and still gives no row.
    schreiben("Januar.96", "Datum(Ende)  Jan\nNotiz  Jan\n");
    zeigen();
    ASSERT_EQ(monate()->currentText(), "Februar 1996");
    // The file's heading is the header above the lines, which stays while they scroll.
    auto* kopf = dialog->findChild<QHeaderView*>("kopf");
    ASSERT_NE(kopf, nullptr);
    QStringList titel;
    for (int k = 0; k < kopf->count(); ++k)
        titel << kopf->model()->headerData(k, Qt::Horizontal).toString();
    EXPECT_EQ(titel, (QStringList{"Datum(Ende)", "Beginn", "Ende", "Dauer", "Kosten", "Gesamt", "Eintrag"}));
    EXPECT_EQ(zeilen(), (QStringList{
                            "10.Feb.1996\t09:58:00\t10:03:00\t00:05:00\t0.46\t12.57\tMODEM Tante Erna (0221 12345)",
                            "10.Feb.1996\t11:00:00\t11:01:00\t00:01:00\tunb.\t12.57\tGrüße",
                        }));

    // The user steps the drop-down to the other month.
    const int anderer = 1 - monate()->currentIndex();
    // Sent as a key press, not set with setCurrentIndex, so that the change takes the way a user's
    // does and the dialog reloads by itself. The direction depends on which of the two items is
    // current.
    QKeyEvent taste(QEvent::KeyPress, anderer > monate()->currentIndex() ? Qt::Key_Down : Qt::Key_Up,
                    Qt::NoModifier);
    QApplication::sendEvent(monate(), &taste);
    EXPECT_EQ(monate()->currentText(), "Januar 1996");
    EXPECT_EQ(zeilen(), QStringList{"Notiz\tJan"});

    // Hiding empties both the drop-down and the list, so the next show starts afresh from the
    // folder.
    dialog->hide();
    EXPECT_EQ(monate()->count(), 0);
    EXPECT_EQ(anzahl(), 0);
}

TEST_F(Protokollfixture, UnreadableMonthFileIsReported)
{
    // One way of making a month file unreadable. Lambdas without captures convert to the plain
    // function pointer, so each gets the path as its argument.
    struct Fall {
        const char* name;
        void (*anlegen)(const fs::path&);
    };
    const Fall faelle[] = {
        {"Februar.96", [](const fs::path& p) { fs::create_directory(p); }},
        // Opens, but reading fails at once.
        {"Februar.96", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }},
    };
    for (const Fall& fall : faelle) {
        // Removes the directory of the first case as well as a link; of a link it takes the link
        // itself, not the file it points to.
        fs::remove_all(pfad / fall.name);
        fall.anlegen(pfad / fall.name);
        meldungen.clear();
        zeigen();
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].symbol, QMessageBox::Critical);
        EXPECT_EQ(meldungen[0].titel, "Protokoll");
        EXPECT_EQ(meldungen[0].text, QString("Die Datei %1 kann nicht gelesen werden.")
                                         .arg(QString::fromStdString((pfad / fall.name).string())));
        EXPECT_EQ(anzahl(), 0);
        // A load that fails must not leave the list with its repainting switched off, or the next
        // month would stay invisible.
        EXPECT_TRUE(liste()->updatesEnabled());
        dialog->hide();
    }
}

TEST_F(Protokollfixture, PrintoutHeadingsColumnsAndTotals)
{
    schreiben("Januar.96", kopfzeile + "\r\n"
                           "05.Jan.1996  10:00:00  10:01:00  00:01:00  0.12  0.12\r\n"
                           "06.Jan.1996  10:00:00  10:01:00  00:01:00  0.12  0.24\r\n"
                           "07.Jan.1996  10:00:00  10:01:00  00:01:00  0.12  0.36  Oma (030 1234)\r\n");
    // The last day of January, so that the only file is also the current month's.
    uhr.setzen({1996, 1, 31, 12, 0, 0, 0});
    hinweis = "Das Protokoll steht in der Datei /tmp/x.pdf.";
    zeigen();
    knopf("druckmonat")->click();

    // One page as lines, with the cells of a line joined by tabs: heading, gap, column titles,
    // calls, gap, total. A call without an entry ends after its running total, with no trailing
    // tab. Three calls of one minute at 0.12 give 00:03:00 and 0.36.
    const std::vector<std::vector<std::string>> erwartet = {{
        "Protokoll f\xC3\xBCr Januar 1996 Seite 1", "",
        "Datum(Ende)\tBeginn\tEnde\tDauer\tKosten\tGesamt\tEintrag",
        "05.Jan.1996\t10:00:00\t10:01:00\t00:01:00\t0.12\t0.12",
        "06.Jan.1996\t10:00:00\t10:01:00\t00:01:00\t0.12\t0.24",
        "07.Jan.1996\t10:00:00\t10:01:00\t00:01:00\t0.12\t0.36\tOma (030 1234)",
        "",
        "Monat: 3 Gespr\xC3\xA4" "che, Dauer 00:03:00, Kosten 0.36 DM",
    }};
    EXPECT_EQ(aufnahme->zeilen(), erwartet);
    EXPECT_EQ(aufnahme->beendet, 1);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].symbol, QMessageBox::Information);
    EXPECT_EQ(meldungen[0].text, QString::fromStdString(hinweis));
    // The button stays disabled while the box is up, which keeps a second printout from starting
    // inside the first, and is enabled again once the click has returned.
    EXPECT_FALSE(meldungen[0].druckmonatfrei);
    EXPECT_TRUE(knopf("druckmonat")->isEnabled());
}

TEST_F(Protokollfixture, FailedPrintShowsTheErrorAndFreesTheButton)
{
    schreiben("Februar.96", kopfzeile + "\r\n");
    beginnfehler = "Der Drucker ist nicht bereit.";
    zeigen();
    knopf("druckmonat")->click();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].symbol, QMessageBox::Critical);
    EXPECT_EQ(meldungen[0].titel, "Protokoll");
    EXPECT_EQ(meldungen[0].text, "Der Drucker ist nicht bereit.");
    EXPECT_FALSE(meldungen[0].druckmonatfrei);
    EXPECT_TRUE(knopf("druckmonat")->isEnabled());
    // The surface refused to begin, so it must not be ended either.
    EXPECT_EQ(aufnahme->beendet, 0);
}

TEST_F(Protokollfixture, WithoutPrinterThePrintoutGoesToAPdfFile)
{
    // Replaces the fixture's printer after the dialog was built; this works because the factory is
    // taken from the context at the time of printing.
    kontext.drucker = [this]() -> std::unique_ptr<Tdruckflaeche> {
        return std::make_unique<Tqtdrucker>(pfad, Tqtdrucker::Ausgabe::pdf);
    };
    schreiben("März.96", kopfzeile + "\r\n"
                         "05.Mär.1996  10:00:00  10:01:00  00:01:00  0.12  0.12  Tante Erna\r\n");
    uhr.setzen({1996, 3, 10, 12, 0, 0, 0});
    zeigen();
    // With this mask a newly created file would normally be 0644, so the 0600 expected below can
    // only come from the printer setting it. The mask belongs to the whole process and is put back
    // right after the click.
    const mode_t maske = ::umask(022);
    knopf("druckmonat")->click();
    ::umask(maske);

    const fs::path pdf = pfad / "Protokoll März 1996.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    std::string anfang(4, '\0');
    std::ifstream(pdf, std::ios::binary).read(anfang.data(), 4);
    EXPECT_EQ(anfang, "%PDF");
    // The user's data is the user's alone, whatever the mask of the session.
    EXPECT_EQ(fs::status(pdf).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].symbol, QMessageBox::Information);
    EXPECT_TRUE(meldungen[0].text.contains(QString::fromStdString(pdf.string())));
}

// A month with "unb.", MODEM, an entry with blanks and a damaged line.
const std::string maerz96 =
    kopfzeile + "\r\n"
    "04.M\xE4r.1996  10:00:00  10:05:00  00:05:00  0.46  0.46  Tante   Erna (0221 12345)\r\n"
    "05.M\xE4r.1996  09:00:00  09:01:00  00:01:00  0.12  0.58   MODEM\r\n"
    "06.M\xE4r.1996  kaputt\r\n"
    "06.M\xE4r.1996  23:59:00  00:09:00  00:10:00  unb.  0.58  Oma (030 1234)\r\n"
    "07.M\xE4r.1996  08:00:00  08:02:00  00:02:00  1.20  1.78  Tante   Erna (0221 12345)\r\n";

QHeaderView* kopfvon(Tprotokolldialog& dialog)
{
    return dialog.findChild<QHeaderView*>("kopf");
}

void kopfklicken(QHeaderView* kopf, int spalte)
{
    // Five pixels into the section, off its border, where QHeaderView takes a press as the start
    // of resizing a column instead of a click that sorts.
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {},
                      QPoint(kopf->sectionViewportPosition(spalte) + 5, kopf->height() / 2));
}

// The first column (the logged date) of each shown row, and its entry.
QStringList spalte(const QStringList& zeilen, int k)
{
    // section() gives an empty string for a field the row does not have. A damaged row such as
    // "06.Mär.1996", tab, "kaputt" therefore yields "" for column 4, which is how the tests
    // recognise it.
    QStringList werte;
    for (const QString& z : zeilen)
        werte << z.section(u'\t', k, k);
    return werte;
}

TEST_F(Protokollfixture, HeaderClickSortsAndDamagedLinesStayBehind)
{
    schreiben("März.96", maerz96);
    uhr.setzen({1996, 3, 10, 12, 0, 0, 0});
    zeigen();
    ASSERT_EQ(anzahl(), 5);
    QHeaderView* kopf = kopfvon(*dialog);
    // The header found by name has to be the list's own, or clicking it would sort nothing.
    EXPECT_EQ(kopf, liste()->horizontalHeader());

    kopfklicken(kopf, Tprotokolldialog::spaltekosten);
    EXPECT_EQ(kopf->sortIndicatorSection(), Tprotokolldialog::spaltekosten);
    // Ascending puts the unknown cost before the known amounts. The empty last value is the
    // damaged line, which stays at the end here and also in the descending order below.
    EXPECT_EQ(spalte(zeilen(), 4), (QStringList{"unb.", "0.12", "0.46", "1.20", ""}));
    kopfklicken(kopf, Tprotokolldialog::spaltekosten);
    EXPECT_EQ(spalte(zeilen(), 4), (QStringList{"1.20", "0.46", "0.12", "unb.", ""}));
    EXPECT_EQ(zeilen().back(), "06.M\u00e4r.1996\tkaputt");

    // By the start moment, not by the clock text: the call logged on the 6th began on the
    // 5th at 23:59, after the MODEM call of the 5th and before the call of the 7th.
    dialog->sortieren(Tprotokolldialog::spaltebeginn, Qt::AscendingOrder);
    EXPECT_EQ(spalte(zeilen(), 1), (QStringList{"10:00:00", "09:00:00", "23:59:00", "08:00:00", "kaputt"}));
    dialog->sortieren(Tprotokolldialog::spaltedauer, Qt::DescendingOrder);
    EXPECT_EQ(spalte(zeilen(), 3), (QStringList{"00:10:00", "00:05:00", "00:02:00", "00:01:00", ""}));
    dialog->sortieren(Tprotokolldialog::spalteeintrag, Qt::AscendingOrder);
    EXPECT_EQ(spalte(zeilen(), 6),
              (QStringList{"MODEM", "Oma (030 1234)", "Tante Erna (0221 12345)", "Tante Erna (0221 12345)", ""}));
}

// Sorted, the month prints in the list's order and its heading says so; unsorted, in the
// file's order with its running total; filtered, what is shown, without the running total.
TEST_F(Protokollfixture, PrintoutFollowsTheListsOrderAndSaysWhenSortedOrFiltered)
{
    schreiben("M\xC3\xA4rz.96", maerz96);
    uhr.setzen({1996, 3, 10, 12, 0, 0, 0});
    zeigen();
    // Cuts each printed line at its first tab, leaving the date of a call and "Datum(Ende)" of the
    // titles. A line without a tab stays whole, so headings and totals are compared in full.
    auto datumvon = [](const std::vector<std::string>& seite) {
        std::vector<std::string> datum;
        for (const std::string& z : seite)
            datum.push_back(z.substr(0, z.find('\t')));
        return datum;
    };
    // Four calls make 5 + 1 + 10 + 2 = 18 minutes and 0.46 + 0.12 + 1.20 = 1.78. The call marked
    // "unb." counts towards number and duration but adds no cost; the damaged line is mentioned
    // separately.
    const std::string monat = "Monat: 4 Gespr\xC3\xA4" "che, Dauer 00:18:00, Kosten 1.78 DM (1 ohne bekannte Kosten) "
                              "\xE2\x80\x93 1 Zeile nicht lesbar";

    knopf("druckmonat")->click();
    ASSERT_EQ(aufnahme->seiten.size(), 1u);
    EXPECT_EQ(datumvon(aufnahme->zeilen()[0]),
              (std::vector<std::string>{"Protokoll f\xC3\xBCr M\xC3\xA4rz 1996 Seite 1", "", "Datum(Ende)", "04.M\xC3\xA4r.1996",
                                        "05.M\xC3\xA4r.1996", "06.M\xC3\xA4r.1996", "06.M\xC3\xA4r.1996", "07.M\xC3\xA4r.1996", "",
                                        monat}));

    dialog->sortieren(Tprotokolldialog::spaltekosten, Qt::DescendingOrder);
    ASSERT_EQ(spalte(zeilen(), 0).front(), "07.Mär.1996");
    knopf("druckmonat")->click();
    ASSERT_EQ(aufnahme->seiten.size(), 2u);
    EXPECT_EQ(datumvon(aufnahme->zeilen()[1]),
              (std::vector<std::string>{"Protokoll f\xC3\xBCr M\xC3\xA4rz 1996 (sortiert nach Kosten, absteigend) Seite 1", "",
                                        "Datum(Ende)", "07.M\xC3\xA4r.1996", "04.M\xC3\xA4r.1996", "05.M\xC3\xA4r.1996",
                                        "06.M\xC3\xA4r.1996", "06.M\xC3\xA4r.1996", "", monat}));
    // The running total is the one stored in the file: the call of the 7th now stands first and
    // still shows 1.78.
    EXPECT_EQ(aufnahme->zeilen()[1][3], "07.M\xC3\xA4r.1996\t08:00:00\t08:02:00\t00:02:00\t1.20\t1.78\tTante Erna (0221 12345)");

    // Matches "Erna" whatever the case. The sorting stays in force under the filter, the running
    // total's column is dropped, and the two calls left add up to 5 + 2 = 7 minutes and 0.46 +
    // 1.20 = 1.66. The month's own total still follows.
    dialog->findChild<QLineEdit*>("filter")->setText("erna");
    knopf("druckmonat")->click();
    ASSERT_EQ(aufnahme->seiten.size(), 3u);
    EXPECT_EQ(aufnahme->zeilen()[2],
              (std::vector<std::string>{
                  "Protokoll f\xC3\xBCr M\xC3\xA4rz 1996 (gefiltert, ohne laufende Summe; sortiert nach Kosten, absteigend) Seite 1",
                  "", "Datum(Ende)\tBeginn\tEnde\tDauer\tKosten\tEintrag",
                  "07.M\xC3\xA4r.1996\t08:00:00\t08:02:00\t00:02:00\t1.20\tTante Erna (0221 12345)",
                  "04.M\xC3\xA4r.1996\t10:00:00\t10:05:00\t00:05:00\t0.46\tTante Erna (0221 12345)", "",
                  "Gefiltert: 2 Gespr\xC3\xA4" "che, Dauer 00:07:00, Kosten 1.66 DM", monat}));
}

// On a page too narrow for the entries the printout wraps them in their column, inside
// the right margin.
TEST_F(Protokollfixture, ALongEntryWrapsInsideTheRightMargin)
{
    schreiben("M\xC3\xA4rz.96", kopfzeile + "\r\n"
              "04.M\xE4r.1996  10:00:00  10:05:00  00:05:00  0.46  0.46  B\xFCro M\xFCnchen Zentrale (089 98765-0)\r\n");
    uhr.setzen({1996, 3, 10, 12, 0, 0, 0});
    // Six units a character: the entry column starts at 20 + 6 * (13 + 10 + 10 + 10 + 8 + 8) = 374
    // and has room for 20 characters.
    seitenbreite = 374 + 6 * 20 + druckrand;
    zeigen();
    knopf("druckmonat")->click();
    ASSERT_EQ(aufnahme->seiten.size(), 1u);
    // Checks the right edge of every printed cell. The size counts bytes, so an umlaut counts
    // twice; for such text the check is stricter than the width drawn.
    for (const auto& [y, zellen] : aufnahme->seiten[0])
        for (const auto& zelle : zellen)
            EXPECT_LE(zelle.x + 6 * static_cast<int>(zelle.text.size()), seitenbreite - druckrand) << zelle.text;
    const auto gedruckt = aufnahme->zeilen()[0];
    ASSERT_GE(gedruckt.size(), 6u);
    EXPECT_EQ(gedruckt[0], "Protokoll f\xC3\xBCr M\xC3\xA4rz 1996 Seite 1");
    // "Büro München" has 12 characters, and with " Zentrale" it would have 21, one more than fits.
    // "Zentrale (089" has 13 and would reach 22 with the next word, so the entry takes three
    // lines. The continuation lines hold no other cell and so no tabs.
    EXPECT_EQ(gedruckt[3], "04.M\xC3\xA4r.1996\t10:00:00\t10:05:00\t00:05:00\t0.46\t0.46\tB\xC3\xBCro M\xC3\xBCnchen");
    EXPECT_EQ(gedruckt[4], "Zentrale (089");
    EXPECT_EQ(gedruckt[5], "98765-0)");
    EXPECT_EQ(gedruckt.back(), "Monat: 1 Gespr\xC3\xA4" "ch, Dauer 00:05:00, Kosten 0.46 DM");
}

TEST_F(Protokollfixture, FilterAndTheSumsOfTheSelection)
{
    schreiben("März.96", maerz96);
    uhr.setzen({1996, 3, 10, 12, 0, 0, 0});
    zeigen();
    auto* summe = dialog->findChild<QLabel*>("summe");
    // The amounts of the list's window with a point, as in its lines.
    EXPECT_EQ(spalte(zeilen(), 4), (QStringList{"0.46", "0.12", "", "unb.", "1.20"}));
    EXPECT_EQ(summe->text(), "Monat: 4 Gespräche, Dauer 00:18:00, Kosten 1.78 DM (1 ohne bekannte Kosten)"
                             " – 1 Zeile nicht lesbar");

    auto* filter = dialog->findChild<QLineEdit*>("filter");
    // Typed key by key, so the list has to follow each keystroke; the later filters are set in one
    // go.
    QTest::keyClicks(filter, "ERNA");
    EXPECT_EQ(spalte(zeilen(), 0), (QStringList{"04.Mär.1996", "07.Mär.1996"}));
    EXPECT_EQ(summe->text(), "Gefiltert: 2 Gespräche, Dauer 00:07:00, Kosten 1.66 DM");
    filter->setText("0221");
    EXPECT_EQ(anzahl(), 2);
    filter->setText("modem");
    EXPECT_EQ(spalte(zeilen(), 0), QStringList{"05.Mär.1996"});
    filter->setText("030 1");
    EXPECT_EQ(spalte(zeilen(), 6), QStringList{"Oma (030 1234)"});
    filter->clear();
    ASSERT_EQ(anzahl(), 5);

    // Rows 1 to 3 by mouse: the MODEM call, the damaged line and the call without a cost.
    QTest::mouseClick(liste()->viewport(), Qt::LeftButton, {}, zeilenrechteck(1).center());
    // Shift extends the selection from row 1 to row 3. The damaged line lies inside it and counts
    // for nothing: 1 + 10 = 11 minutes, and 0.12 as the only known cost.
    QTest::mouseClick(liste()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      zeilenrechteck(3).center());
    EXPECT_EQ(summe->text(), "Ausgewählt: 2 Gespräche, Dauer 00:11:00, Kosten 0.12 DM (1 ohne bekannte Kosten)");
    // Ctrl adds row 0 to the selection instead of replacing it: 5 minutes and 0.46 more, so 16
    // minutes and 0.58.
    QTest::mouseClick(liste()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      zeilenrechteck(0).center());
    EXPECT_EQ(summe->text(), "Ausgewählt: 3 Gespräche, Dauer 00:16:00, Kosten 0.58 DM (1 ohne bekannte Kosten)");
}

// The amounts stand right-aligned; Ctrl+C copies the selected rows in the list's order
// as tab-separated lines; an Alt key no button takes types nothing into the filter.
TEST_F(Protokollfixture, AmountsRightCopyAsTabsAndAltKeysTypeNothing)
{
    schreiben("M\xC3\xA4rz.96", maerz96);
    uhr.setzen({1996, 3, 10, 12, 0, 0, 0});
    zeigen();
    dialog->activateWindow();
    // Keyboard focus exists only in the active window, and the key presses below go to the widget
    // that has it.
    QApplication::setActiveWindow(dialog.get());
    auto* m = liste()->model();
    for (int k = 0; k < Tprotokolldialog::spaltenzahl; ++k) {
        const bool betrag = k == Tprotokolldialog::spaltekosten || k == Tprotokolldialog::spaltegesamt;
        const auto zelle = m->data(m->index(0, k), Qt::TextAlignmentRole).value<Qt::Alignment>();
        const auto kopf = m->headerData(k, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        EXPECT_EQ(bool(zelle & Qt::AlignRight), betrag) << k;
        EXPECT_EQ(bool(kopf & Qt::AlignRight), betrag) << k;
    }

    dialog->sortieren(Tprotokolldialog::spaltekosten, Qt::DescendingOrder);
    // Clicked in the order 2, then 0, so the copy shows that the rows come in the list's order and
    // not in that of the clicks. Sorted by falling cost, row 0 is the 1.20 call and row 2 the 0.12
    // one.
    QTest::mouseClick(liste()->viewport(), Qt::LeftButton, {}, zeilenrechteck(2).center());
    QTest::mouseClick(liste()->viewport(), Qt::LeftButton, Qt::ControlModifier, zeilenrechteck(0).center());
    // Emptied first, so that text left over from elsewhere cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    liste()->setFocus();
    QTest::keyClick(liste(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("07.Mär.1996\t08:00:00\t08:02:00\t00:02:00\t1.20\t1.78\tTante Erna (0221 12345)\n"
                                "05.Mär.1996\t09:00:00\t09:01:00\t00:01:00\t0.12\t0.58\tMODEM\n"));

    auto* filter = dialog->findChild<QLineEdit*>("filter");
    filter->setFocus();
    QTest::keyClicks(filter, "er");
    // The letter O is the shortcut of none of the dialog's buttons, so the key press reaches the
    // filter field, which must drop it.
    QTest::keyClick(filter, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(filter->text(), "er");
}

TEST_F(Protokollfixture, EmptyMonthListSaysWhereTheFilesAre)
{
    zeigen();
    auto* hinweis = dialog->findChild<QLabel*>("leerhinweis");
    ASSERT_NE(hinweis, nullptr);
    EXPECT_TRUE(hinweis->isVisible());
    EXPECT_TRUE(hinweis->text().startsWith("Es wurde noch kein Gespräch protokolliert."));
    EXPECT_TRUE(hinweis->text().contains(QString::fromStdString(pfad.string())));
    EXPECT_FALSE(knopf("export")->isEnabled());
    EXPECT_FALSE(knopf("vergleich")->isEnabled());
    dialog->hide();
    // A file with nothing but its heading is still a month: the hint goes although the list has no
    // rows. The dialog must be hidden first, since the folder is read when it is shown.
    schreiben("Mai.96", kopfzeile + "\r\n");
    zeigen();
    EXPECT_FALSE(hinweis->isVisible());
}

TEST_F(Protokollfixture, JunkLongLinesAndHugeFilesNeitherHangNorCrash)
{
    // 10 MB of junk lines, one line of 5 MB, and a file above the limit.
    std::string junk;
    // Grows to 10485760 bytes. A line takes at most 27 bytes while the counter has six digits,
    // which gives more than 380000 lines and explains the lower bound of 300000 below.
    for (int i = 0; junk.size() < (10u << 20); ++i)
        junk += "\x01\xFF Schrott " + std::to_string(i) + "    \t   \r\n";
    schreiben("Januar.96", junk);
    schreiben("Februar.96", kopfzeile + "\r\n" + std::string(5u << 20, 'x') + "\r\n");
    std::ofstream(pfad / "M\xC3\xA4rz.96").close();
    // One byte above the limit, the smallest size that has to be refused. Growing an empty file
    // this way writes no data, so the test stays quick.
    fs::resize_file(pfad / "M\xC3\xA4rz.96", monatsdateigrenze + 1);
    uhr.setzen({1996, 2, 10, 12, 0, 0, 0});
    zeigen();
    ASSERT_EQ(anzahl(), 1);
    // 512 characters are kept of the line of 5 MB, and the ellipsis makes 513. The cut line is
    // still a row, but counts as unreadable in the sum.
    EXPECT_EQ(dialog->modell().zeile(0).size(), 513);
    EXPECT_TRUE(dialog->modell().zeile(0).endsWith(u'\u2026'));
    EXPECT_TRUE(dialog->findChild<QLabel*>("summe")->text().endsWith("1 Zeile nicht lesbar"));

    monate()->setCurrentIndex(monate()->findText("Januar 1996"));
    // Setting the index from code does not load the month by itself here, unlike the user's key
    // press, so the slot is called by hand.
    dialog->protokolleChange();
    EXPECT_GT(anzahl(), 300000);
    EXPECT_TRUE(meldungen.empty());

    monate()->setCurrentIndex(monate()->findText("März 1996"));
    dialog->protokolleChange();
    // The refused month must leave the list empty; rows of January left standing would appear
    // under the name of March.
    EXPECT_EQ(anzahl(), 0);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].symbol, QMessageBox::Critical);
    EXPECT_TRUE(meldungen[0].text.contains("größer als 64 MB")) << meldungen[0].text.toStdString();
}

TEST_F(Protokollfixture, ExportOfTheMonthAndOfItsYear)
{
    schreiben("März.96", maerz96);
    schreiben("Januar.96", kopfzeile + "\r\n"
                           "05.Jan.1996  10:00:00  10:01:00  00:01:00  0.12  0.12  Gr\xFC\xDF" "e; \"Oma\"\r\n");
    schreiben("Mai.95", kopfzeile + "\r\n05.Mai.1995  10:00:00  10:01:00  00:01:00  0.23  0.23\r\n");
    uhr.setzen({1996, 3, 10, 12, 0, 0, 0});
    zeigen();
    auto lesen = [](const fs::path& p) {
        std::ifstream datei(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(datei), {});
    };
    const std::string kopf = "\xEF\xBB\xBF" "Datum;Beginn;Ende;Dauer;Kosten;Gesamt;Modem;Eintrag\r\n";

    // exportieren() writes straight to the given path; asking for the file name is left to
    // exportwaehlen().
    ASSERT_TRUE(dialog->exportieren(Tprotokolldialog::Exportart::monatcsv, pfad / "m.csv"));
    const std::string monat = lesen(pfad / "m.csv");
    EXPECT_EQ(monat.rfind(kopf, 0), 0u);
    // The date is the logged one, with the month as a number. An unknown cost is an empty field,
    // not a zero, and amounts take a decimal comma here, although the list shows a point.
    EXPECT_NE(monat.find("06.03.1996;23:59:00;00:09:00;00:10:00;;0,58;;Oma (030 1234)\r\n"), std::string::npos);
    // The heading and four calls: the damaged line is left out of the export.
    EXPECT_EQ(std::count(monat.begin(), monat.end(), '\n'), 5);

    // The year: January before March, nothing of 1995.
    ASSERT_TRUE(dialog->exportieren(Tprotokolldialog::Exportart::jahrcsv, pfad / "j.csv"));
    const std::string jahr = lesen(pfad / "j.csv");
    // 74 bytes reach just past the start of the second record. The first is 69 with its CRLF,
    // where ü and ß count two each after the change to UTF-8, and "04.03" adds five. The entry is
    // quoted because it holds a semicolon, and its own quotation marks are doubled.
    EXPECT_EQ(jahr.substr(kopf.size(), 74),
              "05.01.1996;10:00:00;10:01:00;00:01:00;0,12;0,12;;\"Grüße; \"\"Oma\"\"\"\r\n04.03");
    EXPECT_EQ(jahr.find("1995"), std::string::npos);

    ASSERT_TRUE(dialog->exportieren(Tprotokolldialog::Exportart::monathtml, pfad / "m.html"));
    const std::string html = lesen(pfad / "m.html");
    EXPECT_NE(html.find("<h1>Protokoll März 1996</h1>"), std::string::npos);
    EXPECT_NE(html.find(">4 Gespräche</td><td class=\"z\">00:18:00</td><td class=\"z\">1,78</td>"),
              std::string::npos);

    // An existing file is replaced by one that is the user's alone, as every export is.
    fs::permissions(pfad / "m.csv", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    ASSERT_TRUE(dialog->exportieren(Tprotokolldialog::Exportart::monatcsv, pfad / "m.csv"));
    EXPECT_EQ(fs::status(pfad / "m.csv").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // The box names the file and the reason.
    EXPECT_FALSE(dialog->exportieren(Tprotokolldialog::Exportart::monatcsv, pfad / "fehlt" / "m.csv"));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].symbol, QMessageBox::Critical);
    EXPECT_EQ(meldungen[0].text, QString::fromStdString("Kann nicht nach " + (pfad / "fehlt" / "m.csv").string() +
                                                        " schreiben: Datei oder Verzeichnis nicht gefunden"));
    // Opening a FIFO for writing blocks while nobody reads it. fifowache() runs the export and
    // tells whether the FIFO was opened; the export has to refuse it before that.
    ASSERT_EQ(::mkfifo((pfad / "fifo.html").c_str(), 0600), 0);
    EXPECT_FALSE(fifowache(pfad / "fifo.html", [&] {
        EXPECT_FALSE(dialog->exportieren(Tprotokolldialog::Exportart::jahrhtml, pfad / "fifo.html"));
    }));
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_EQ(meldungen[1].text, QString::fromStdString("Kann nicht nach " + (pfad / "fifo.html").string() +
                                                        " schreiben: Keine regul\u00e4re Datei"));
    EXPECT_TRUE(fs::is_fifo(pfad / "fifo.html"));
}

// With or without a printer the preview comes first; its PDF button asks where the file goes.
TEST_F(Protokollfixture, ThePreviewComesFirstAndSavesAPdf)
{
    const fs::path dokumente = dokumenteeinrichten();
    kontext.drucker = qtdruckerfabrik(pfad);
    schreiben("März.96", maerz96);
    uhr.setzen({1996, 3, 10, 12, 0, 0, 0});
    QString vorschlag;
    QString antwort;
    // Stands in for the file dialog: it notes the name proposed and answers with whatever antwort
    // holds at that moment, so each click below can get a different answer.
    dialog->setzdateiwahl([&](const QString&, const QString& v, const QString&) {
        vorschlag = v;
        return antwort;
    });
    // Takes the preview's PDF button, and closes a preview still open afterwards.
    int vorschauen = 0;
    bool knopfda = true;
    QTimer fahrer;
    // A second timer, because the fixture's only closes message boxes. The click on the print
    // button stays inside the preview's event loop until the preview is closed from here.
    QObject::connect(&fahrer, &QTimer::timeout, [&] {
        auto* vorschau = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!vorschau)
            return;
        ++vorschauen;
        auto* pdf = vorschau->findChild<QAction*>("pdfspeichern");
        // Stays false once a preview came without the button, however many follow.
        knopfda = knopfda && pdf;
        if (pdf)
            pdf->trigger();
        // Still open when the file choice was declined or the action closed nothing; without this
        // the click would not return. As each preview is gone after one pass, vorschauen counts
        // previews and not timer ticks.
        if (vorschau->isVisible())
            vorschau->reject();
    });
    fahrer.start(5);
    zeigen();
    const mode_t maske = ::umask(022);
    knopf("druckmonat")->click();
    EXPECT_EQ(vorschauen, 1);
    EXPECT_TRUE(knopfda);
    // Declined: nothing is written and nothing is said. The dialog starts in the documents folder.
    EXPECT_EQ(vorschlag, QString::fromStdString((dokumente / "Protokoll März 1996.pdf").string()));
    EXPECT_FALSE(fs::exists(pfad / "Protokoll März 1996.pdf"));
    EXPECT_TRUE(meldungen.empty());
    EXPECT_TRUE(knopf("druckmonat")->isEnabled());

    fs::create_directory(pfad / "anderswo");
    antwort = QString::fromStdString((pfad / "anderswo" / "märz.pdf").string());
    knopf("druckmonat")->click();
    ::umask(maske);
    EXPECT_EQ(vorschauen, 2);
    ASSERT_TRUE(fs::exists(pfad / "anderswo" / "märz.pdf"));
    std::string anfang(4, '\0');
    std::ifstream(pfad / "anderswo" / "märz.pdf", std::ios::binary).read(anfang.data(), 4);
    EXPECT_EQ(anfang, "%PDF");
    EXPECT_EQ(fs::status(pfad / "anderswo" / "märz.pdf").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.contains(antwort));

    // Where no regular file is, the box says so and what is there stays.
    const fs::path fifo = pfad / "anderswo" / "fifo.pdf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    antwort = QString::fromStdString(fifo.string());
    // The file name leads to a FIFO, so the printout has to be refused without opening it, and the
    // FIFO must still be there afterwards.
    EXPECT_FALSE(fifowache(fifo, [&] { knopf("druckmonat")->click(); }));
    EXPECT_TRUE(fs::is_fifo(fifo));
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_EQ(meldungen[1].symbol, QMessageBox::Critical);
    EXPECT_EQ(meldungen[1].text, "Kann nicht nach " + antwort + " schreiben: Keine reguläre Datei");

    // The next PDF starts where the last one went; another kind of file in its own folder.
    antwort.clear();
    knopf("druckmonat")->click();
    EXPECT_EQ(vorschlag, QString::fromStdString((pfad / "anderswo" / "Protokoll März 1996.pdf").string()));
    dialog->exportwaehlen(Tprotokolldialog::Exportart::monatcsv);
    EXPECT_EQ(vorschlag, QString::fromStdString((dokumente / "Protokoll März 1996.csv").string()));
}

// Every export says where it wrote the file, without holding up the window.
TEST_F(Protokollfixture, AnExportSaysWhereItWroteTheFile)
{
    const fs::path dokumente = dokumenteeinrichten();
    schreiben("M\xC3\xA4rz.96", maerz96);
    uhr.setzen({1996, 3, 10, 12, 0, 0, 0});
    QString vorschlag;
    // Accepts the proposed name as it stands, so the file is written where the dialog suggested.
    dialog->setzdateiwahl([&](const QString&, const QString& v, const QString&) {
        vorschlag = v;
        return v;
    });
    zeigen();
    const struct { Tprotokolldialog::Exportart art; const char* name; } faelle[] = {
        {Tprotokolldialog::Exportart::monatcsv, "Protokoll März 1996.csv"},
        {Tprotokolldialog::Exportart::jahrhtml, "Protokoll 1996.html"},
    };
    for (const auto& f : faelle) {
        const QString datei = QString::fromStdString((dokumente / f.name).string());
        dialog->exportwaehlen(f.art);
        EXPECT_EQ(vorschlag, datei);
        EXPECT_TRUE(fs::exists(dokumente / f.name)) << f.name;
        QStringList gesagt;
        // These boxes are not modal, so the fixture's timer neither closes nor notes them; they
        // are found as children of the dialog, and meldungen has to stay empty.
        for (QMessageBox* box : dialog->findChildren<QMessageBox*>("gespeichert")) {
            EXPECT_FALSE(box->isModal());
            gesagt << box->text();
            // Deleted here, or the second case would find the box of the first as well and report
            // two texts.
            delete box;
        }
        EXPECT_EQ(gesagt, QStringList{QString("Das Protokoll steht in der Datei %1.").arg(datei)});
    }
    EXPECT_TRUE(meldungen.empty());
}

TEST(Tqtdrucker, TextWidthsFromThePrintersFont)
{
    QTemporaryDir verzeichnis;
    Tqtdrucker drucker(fs::path(verzeichnis.path().toStdString()), Tqtdrucker::Ausgabe::pdf);
    drucker.setzmonat("Januar 96");
    // Started before anything is measured, since widths depend on the printer's font and
    // resolution.
    ASSERT_TRUE(drucker.beginnen());
    drucker.schriftfest();
    const int eins = drucker.textbreite("0");
    EXPECT_GT(eins, 0);
    // Eight characters must be wider than seven digits: four from "0000" and three times one. This
    // would fail if the width did not grow with the text.
    EXPECT_GT(drucker.textbreite("09:25:24"), drucker.textbreite("0000") + 3 * eins);
    EXPECT_EQ(drucker.textbreite(""), 0);
    drucker.abbrechen();
}

TEST(Tqtdrucker, PdfNameStaysInTheDirectory)
{
    const fs::path verzeichnis = "/daten/kosto";
    EXPECT_EQ(pdfdateiname(verzeichnis, "M\xC3\xA4rz 96"), verzeichnis / "Protokoll März 96.pdf");
    // Slashes and the line feed become underscores while the dots stay. Without a separator ".."
    // is just part of the name, so the path cannot leave the folder.
    const fs::path boese = pdfdateiname(verzeichnis, "../../etc/x\n");
    EXPECT_EQ(boese.parent_path(), verzeichnis);
    EXPECT_EQ(boese.filename(), "Protokoll .._.._etc_x_.pdf");
}

TEST(Tqtdrucker, FailedAndAbandonedPdfLeaveNoFile)
{
    QTemporaryDir verzeichnis;
    const fs::path pfad(verzeichnis.path().toStdString());

    Tqtdrucker ohneordner(pfad / "fehlt", Tqtdrucker::Ausgabe::pdf);
    ohneordner.setzmonat("Januar 96");
    Tdrucktabelle eine;
    eine.spalten = {"eine Zeile"};
    // The folder does not exist, so starting the printout fails. The failure comes back as a value
    // whose reason names the file, not as an exception.
    const Twert<std::string> fehlt = monatdrucken(ohneordner, "Januar 96", eine);
    EXPECT_FALSE(fehlt);
    EXPECT_NE(fehlt.grund().find("Protokoll Januar 96.pdf"), std::string::npos) << fehlt.grund();

    Tqtdrucker abgebrochen(pfad, Tqtdrucker::Ausgabe::pdf);
    abgebrochen.setzmonat("Januar 96");
    ASSERT_TRUE(abgebrochen.beginnen());
    EXPECT_GT(abgebrochen.seitenhoehe(), 0);
    EXPECT_GT(abgebrochen.texthoehe("x"), 0);
    abgebrochen.textzeichnen(20, 0, "a");
    // Given up after text was drawn, which is the case where a partly written file could be left
    // behind.
    abgebrochen.abbrechen();
    EXPECT_FALSE(fs::exists(pfad / "Protokoll Januar 96.pdf"));
}

// A printout into a PDF file, from the preview's PDF button (a surface of its own) or from
// the print dialog's "print to file" (the dialog's printer), goes only where a regular file
// or nothing is, the user's alone; whatever else is there stays as it was.
TEST(Tqtdrucker, APdfGoesOnlyWhereARegularFileOrNothingIs)
{
    QTemporaryDir verzeichnis;
    const fs::path pfad(verzeichnis.path().toStdString());
    const fs::path geraet = pfad / "geraet";
    // A text that is not empty says why the device node could not be made. The cases that need one
    // are then passed over, and the test reports itself as skipped at the end.
    const std::string geraetfehlt = geraetanlegen(geraet);
    const fs::path ziel = pfad / "m\u00e4rz.pdf";
    const fs::path echt = pfad / "echt.pdf";
    Tdrucktabelle tabelle;
    tabelle.spalten = {"05.M\xC3\xA4r.1996\t10:00:00"};

    // geraet marks the cases that need a device node, anlegen puts something at the target path,
    // and geschrieben says whether the printout has to succeed there.
    const struct {
        const char* name;
        bool geraet;
        std::function<void()> anlegen;
        bool geschrieben;
    } faelle[] = {
        {"nothing there", false, [] {}, true},
        {"a file of 0666", false,
         [&] {
             std::ofstream(ziel) << "alt";
             fs::permissions(ziel, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
         },
         true},
        {"a link to a file", false,
         [&] {
             std::ofstream(echt) << "alt";
             fs::create_symlink(echt, ziel);
         },
         true},
        {"a device node", true, [&] { geraetanlegen(ziel); }, false},
        {"a link to a device", true, [&] { fs::create_symlink(geraet, ziel); }, false},
        {"a FIFO", false, [&] { ::mkfifo(ziel.c_str(), 0644); }, false},
    };
    for (const bool dialog : {false, true}) {
        for (const auto& f : faelle) {
            SCOPED_TRACE(std::string(f.name) + (dialog ? ", print dialog" : ", PDF button"));
            if (f.geraet && !geraetfehlt.empty())
                continue;
            std::error_code weg;
            // Takes away what the case before left at the target. A link is removed itself and not
            // followed, so the device in geraet is there for the next round. The error code keeps
            // a failed removal from throwing.
            fs::remove(ziel, weg);
            fs::remove(echt, weg);
            f.anlegen();
            // The state before printing, once of the path itself and once of what a link leads to,
            // so that a refused printout can be shown to have changed neither.
            const Tknoten vorher = knoten(ziel), dahinter = knoten(ziel, true);
            Twert<std::string> e = std::string();
            // Lives outside the lambda, because its file name is read again after the surface that
            // borrowed it is gone.
            QPrinter seite(QPrinter::HighResolution);
            const bool gehangen = fifowache(ziel, [&] {
                if (dialog) {
                    seite.setOutputFormat(QPrinter::PdfFormat);
                    seite.setOutputFileName(QString::fromStdString(ziel.string()));
                    Tqtdrucker flaeche(&seite);
                    e = monatdrucken(flaeche, "M\xC3\xA4rz 96", tabelle);
                } else {
                    Tqtdrucker flaeche(pfad, Tqtdrucker::Ausgabe::pdf);
                    flaeche.setzmonat("M\xC3\xA4rz 96");
                    flaeche.setzpdfdatei(ziel);
                    e = monatdrucken(flaeche, "M\xC3\xA4rz 96", tabelle);
                }
            });
            EXPECT_FALSE(gehangen) << "the FIFO was opened for writing";
            if (dialog) {
                EXPECT_EQ(seite.outputFileName().toStdString(), ziel.string()) << "the dialog's printer keeps its file";
            }
            // In the link case the PDF has to be in the file behind the link, so that file's
            // beginning and rights are checked.
            const fs::path datei = fs::is_symlink(ziel) ? echt : ziel;
            if (f.geschrieben) {
                ASSERT_TRUE(e) << e.grund();
                std::string anfang(4, '\0');
                std::ifstream(datei, std::ios::binary).read(anfang.data(), 4);
                EXPECT_EQ(anfang, "%PDF");
                // A link has to remain a link: the printout replaces the contents of the file
                // behind it, not the link by a file.
                EXPECT_EQ(fs::symlink_status(ziel).type(),
                          S_ISLNK(vorher.modus) ? fs::file_type::symlink : fs::file_type::regular);
                EXPECT_EQ(fs::status(datei).permissions() & fs::perms::all,
                          fs::perms::owner_read | fs::perms::owner_write);
            } else {
                EXPECT_FALSE(e);
                EXPECT_EQ(e.grund(), "Kann nicht nach " + ziel.string() + " schreiben: Keine regul\u00e4re Datei");
                // Compares the path itself and then what lies behind it with the state noted
                // before; neither may have been replaced or given other rights.
                EXPECT_EQ(knoten(ziel), vorher);
                EXPECT_EQ(knoten(ziel, true), dahinter);
            }
            // No temporary file is left beside it.
            for (const auto& d : fs::directory_iterator(pfad))
                EXPECT_NE(d.path().extension(), ".tmp") << d.path();
        }
    }
    // Comes after the loops, so the cases that need no device have run and been checked even where
    // the test is reported as skipped.
    if (!geraetfehlt.empty())
        GTEST_SKIP() << "the cases with a device node: " << geraetfehlt;
    // Each PDF written above ends up as 0600; the device behind the link must not have been given
    // those rights on the way to being refused.
    EXPECT_EQ(knoten(geraet).modus, S_IFCHR | 0666u) << "the linked device keeps its rights";
}

}  // namespace
