// The number editor on the offscreen platform: loading, reading, presets, sizes and results.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <iterator>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include "ui/nedittarif.h"
#include "tariff/telekomtarif.h"

namespace {

// The row controls are named by column and the row of their Tag.
const char* const spaltennamen[] = {"fw", "beginn", "ende", "takt", "erste", "folgende"};

// GoogleTest builds a new fixture, and so a new dialog, for each test; values stay behind only
// within a test. The helpers address the grid by row 1 to 10 and column: 0 check box, 1 begin, 2
// end, 3 unit, 4 first price, 5 following price. Rows 9 and 10 are the standard rates and have no
// edits for columns 1 and 2.
class Nedtarif : public ::testing::Test {
protected:
    Tnedittarif dialog;

    QLineEdit* feld(const QString& name)
    {
        // Direct children only, so nothing inside the preset group can match. A missing edit is
        // recorded with its name, and null is still returned.
        auto* f = dialog.findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly);
        EXPECT_NE(f, nullptr) << name.toStdString();
        return f;
    }
    QCheckBox* kasten(int zeile)
    {
        auto* k = dialog.findChild<QCheckBox*>(QStringLiteral("fw%1").arg(zeile),
                                               Qt::FindDirectChildrenOnly);
        EXPECT_NE(k, nullptr) << zeile;
        return k;
    }
    // Name of the edit of a row and column (1 begin ... 5 following).
    static QString editname(int zeile, int spalte)
    {
        return QString::fromLatin1(spaltennamen[spalte]) + QString::number(zeile);
    }
    QString text(int zeile, int spalte) { return feld(editname(zeile, spalte))->text(); }
    void tippen(int zeile, int spalte, const QString& t) { feld(editname(zeile, spalte))->setText(t); }

    // Fills every edit and ticks every check box, so a load must overwrite all of them.
    void allesbeschmieren()
    {
        for (int zeile = 1; zeile <= 10; ++zeile) {
            kasten(zeile)->setChecked(true);
            for (int spalte = zeile <= 8 ? 1 : 3; spalte <= 5; ++spalte)
                tippen(zeile, spalte, QStringLiteral("07:07"));
        }
    }
    Tzeitabschnitt gelesen(int zeile, const Tbucheintrag& basis = {})
    {
        // Reads the complete entry and picks one row; slots count from 0, rows from 1. The basis
        // matters for rows 9 and 10, whose times have no edit and are taken from it.
        return dialog.eintraglesen(basis).tarif().slot[zeile - 1];
    }
};

Tbucheintrag eintragmit(int zeile, const Tzeitabschnitt& s)
{
    Tbucheintrag e;
    Tnummertarif t;
    t.slot[zeile - 1] = s;
    e.setztarif(t);
    return e;
}

// The Tag of a grid control is ten times its row plus its column: takt9 has 93, the check box of
// row 10 has 100. The name holds the same two facts, so the expected Tag is derived from it.
TEST_F(Nedtarif, GridControlsCarryTagOfRowAndColumnAndAllOthersZero)
{
    const QRegularExpression zeilenname(QStringLiteral("^(fw|beginn|ende|takt|erste|folgende)(\\d+)$"));
    int gitter = 0;
    for (QObject* kind : dialog.children()) {
        const QString name = kind->objectName();
        // A child without the property gives an invalid QVariant, whose toInt() is 0.
        const int tag = kind->property("Tag").toInt();
        int erwartet = 0;
        if (const auto treffer = zeilenname.match(name); treffer.hasMatch()) {
            // The position in spaltennamen is the column number, so the order of that array is
            // part of the rule.
            const auto* spalte = std::find(std::begin(spaltennamen), std::end(spaltennamen),
                                           treffer.captured(1).toStdString());
            erwartet = 10 * treffer.captured(2).toInt() + int(spalte - std::begin(spaltennamen));
        }
        EXPECT_EQ(tag, erwartet) << name.toStdString();
        if (erwartet != 0)
            ++gitter;
    }
    // Ten check boxes and 46 edits: eight rows of five and two standard rows of three. The count
    // catches a missing control, which the loop alone would not notice.
    EXPECT_EQ(gitter, 10 + 46);
    // Spot checks against the table of the rows.
    EXPECT_EQ(feld("beginn1")->property("Tag").toInt(), 11);
    EXPECT_EQ(feld("folgende8")->property("Tag").toInt(), 85);
    EXPECT_EQ(feld("takt9")->property("Tag").toInt(), 93);
    EXPECT_EQ(feld("folgende10")->property("Tag").toInt(), 105);
    EXPECT_EQ(kasten(10)->property("Tag").toInt(), 100);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("beginn9"), nullptr) << "the standard rows have no begin";
}

TEST_F(Nedtarif, EveryControlIsNamedByItsRole)
{
    const QRegularExpression vorgabename(
        QStringLiteral("^(Label|Edit|CheckBox|SpeedButton|Bevel|Shape|GroupBox)\\d+$"));
    QList<QWidget*> steuerelemente = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The controls of the preset group are children of the group, so they are added separately. A
    // recursive search could also bring in widgets that Qt creates inside its own controls.
    steuerelemente += dialog.findChild<QWidget*>("vorgaben")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* w : steuerelemente) {
        EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
        EXPECT_FALSE(vorgabename.match(w->objectName()).hasMatch()) << w->objectName().toStdString();
    }
    for (const char* name : {"telefonnummerlabel", "bemerkunglabel", "zeitenrahmen", "standardrahmen",
                             "fwkopf", "dauerkopf", "speichern", "verwerfen"})
        EXPECT_NE(dialog.findChild<QWidget*>(name), nullptr) << name;
}

TEST_F(Nedtarif, AcceleratorLabelsFocusTheirControl)
{
    // A row label leads to the check box of its row, not to an edit. The place of the ampersand is
    // part of the compared text, since it decides the Alt key.
    const std::pair<const char*, const char*> faelle[] = {
        {"Telefon&nummer:", "etelefonnummer"}, {"&Bemerkung:", "ebemerkung"},
        {"1. &Zeit:", "fw1"},                 {"&2. Zeit:", "fw2"},
        {"3. Ze&it:", "fw3"},                 {"4. Z&eit:", "fw4"},
        {"&7. Zeit:", "fw7"},                 {"8. Zei&t:", "fw8"},
        {"&Standard 1:", "fw9"},              {"St&andard 2:", "fw10"}};
    for (const auto& [titel, ziel] : faelle) {
        QLabel* gefunden = nullptr;
        for (auto* l : dialog.findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(titel))
                gefunden = l;
        ASSERT_NE(gefunden, nullptr) << titel;
        ASSERT_NE(gefunden->buddy(), nullptr) << titel;
        EXPECT_EQ(gefunden->buddy()->objectName().toStdString(), ziel);
    }
}

TEST_F(Nedtarif, ShowsAnEntryInItsTextFormats)
{
    allesbeschmieren();
    Tbucheintrag e;
    e.setznummer("0221 4711");
    e.setzbemerkung("M\xC3\xBCller");
    Tnummertarif t;
    // Order of a slot: tick, begin, end, unit, first price, following price. Times are seconds
    // since midnight: 32400 is 9 * 3600 and shows as 09:00. The last three are hundredths, so 563
    // shows as 5.63.
    t.slot[0] = {1, 32400, 64740, 4500, 1200, 563};
    // Begin and end of a standard row are not on the form; they survive the comparison of the
    // bytes below because reading takes them from the basis.
    t.slot[8] = {0, 0, 86340, 720, 0, 1250};
    e.setztarif(t);
    dialog.eintragzeigen(e);

    EXPECT_EQ(feld("etelefonnummer")->text(), QStringLiteral("0221 4711"));
    EXPECT_EQ(feld("ebemerkung")->text(), QStringLiteral("Müller"));
    EXPECT_TRUE(kasten(1)->isChecked());
    EXPECT_EQ(text(1, 1), "09:00");
    EXPECT_EQ(text(1, 2), "17:59");
    EXPECT_EQ(text(1, 3), "45.00");
    EXPECT_EQ(text(1, 4), "12.00");
    EXPECT_EQ(text(1, 5), "5.63");
    EXPECT_FALSE(kasten(9)->isChecked());
    EXPECT_EQ(text(9, 3), "7.20");
    EXPECT_EQ(text(9, 4), "0.00");
    EXPECT_EQ(text(9, 5), "12.50");
    // Slots 2 to 8 and 10 are all zero: begin equals end, so their rows show empty.
    for (int zeile : {2, 8, 10}) {
        EXPECT_FALSE(kasten(zeile)->isChecked()) << zeile;
        for (int spalte = zeile <= 8 ? 1 : 3; spalte <= 5; ++spalte)
            EXPECT_TRUE(text(zeile, spalte).isEmpty()) << zeile << "/" << spalte;
    }

    // What was shown reads back unchanged.
    EXPECT_EQ(dialog.eintraglesen(e).bytes, e.bytes);
}

TEST_F(Nedtarif, ReadsTypedTimesAndAmounts)
{
    struct Fall {
        int spalte;
        const char* eingabe;
        int32_t erwartet;
    };
    // Times become seconds, amounts hundredths, with comma or point. A text of full length that is
    // no time gives -1, a shorter one 0. The amount 0,125 is 12.5 hundredths and becomes 13.
    // 99999999 would be 9999999900 hundredths, beyond int32_t, and is held at the largest value
    // instead of wrapping.
    const Fall faelle[] = {
        {1, "09:00", 32400},
        {1, "9:00", 0},  // shorter than hh:mm: every field falls back to 0
        {1, "", 0},
        {2, "ab:cd", -1},
        {2, "23:59", 86340},
        {3, "12,5", 1250},
        {3, "12.50", 1250},
        {4, "abc", 0},
        {4, "5.63", 563},
        {5, "0,125", 13},   // half away from zero
        {5, "-0,125", -13},
        {5, "99999999", std::numeric_limits<int32_t>::max()},
        {5, "-99999999", std::numeric_limits<int32_t>::min()},
        {5, "1e300", std::numeric_limits<int32_t>::max()},
    };
    for (const Fall& f : faelle) {
        tippen(4, f.spalte, QString::fromUtf8(f.eingabe));
        const Tzeitabschnitt s = gelesen(4);
        // Listed in the order of columns 1 to 5, so spalte - 1 picks the field. Only that one is
        // compared, because texts of earlier cases stay in the other columns.
        const int32_t werte[] = {s.beginn, s.ende, s.einheitsdauer, s.preiserste, s.preisfolgende};
        EXPECT_EQ(werte[f.spalte - 1], f.erwartet) << f.eingabe;
    }
}

TEST_F(Nedtarif, CutsNumberAndRemarkToEightyWindows1252Characters)
{
    feld("etelefonnummer")->setText(QString(100, QChar(u'7')));
    feld("ebemerkung")->setText(QString(100, QChar(u'ä')));
    const Tbucheintrag e = dialog.eintraglesen({});
    EXPECT_EQ(e.nummer(), std::string(80, '7'));
    // The limit counts characters, not UTF-8 bytes. bemerkung() gives UTF-8, so 80 times ä is 160
    // bytes here; a cut after 80 bytes would leave only 40 characters.
    std::string achtzig;
    for (int i = 0; i < 80; ++i)
        achtzig += "\xC3\xA4";
    EXPECT_EQ(e.bemerkung(), achtzig);
}

TEST_F(Nedtarif, TimeWindowWithBeginEqualToEndShowsEmptyAndIsSavedAsZeros)
{
    allesbeschmieren();
    const Tbucheintrag e = eintragmit(3, {1, 36000, 36000, 4500, 1200, 1200});
    dialog.eintragzeigen(e);
    EXPECT_FALSE(kasten(3)->isChecked());
    for (int spalte = 1; spalte <= 5; ++spalte)
        EXPECT_TRUE(text(3, spalte).isEmpty()) << spalte;
    // The basis still holds the tick and the rates, so the zeros come from the empty row: for a
    // time window the grid wins over the basis.
    EXPECT_EQ(gelesen(3, e), Tzeitabschnitt{});
}

// Unlike in the time windows, equal times do not make a standard row empty: a following price of 1
// is enough to show it. Saved with equal times, such a row gets 0 to 86340, which is 00:00 to
// 23:59; differing times are kept. A tick without rates is dropped.
TEST_F(Nedtarif, StandardRowWithRatesIsShownAndKeptWhateverItsTimes)
{
    struct Fall {
        const char* was;
        Tzeitabschnitt slot;
        bool gezeigt;
        Tzeitabschnitt gespeichert;
    };
    const Fall faelle[] = {
        {"rates, begin = end", {1, 0, 0, 3000, 1200, 1200}, true, {1, 0, 86340, 3000, 1200, 1200}},
        {"price only, begin = end = 5", {0, 5, 5, 0, 0, 1}, true, {0, 0, 86340, 0, 0, 1}},
        {"own times are kept", {0, 43200, 64740, 3000, 1200, 1200}, true,
         {0, 43200, 64740, 3000, 1200, 1200}},
        {"ticked but no rates", {1, 0, 0, 0, 0, 0}, false, {0, 0, 0, 0, 0, 0}},
    };
    for (int zeile : {9, 10}) {
        for (const Fall& f : faelle) {
            allesbeschmieren();
            const Tbucheintrag e = eintragmit(zeile, f.slot);
            dialog.eintragzeigen(e);
            EXPECT_EQ(kasten(zeile)->isChecked(), f.gezeigt && f.slot.fw != 0) << f.was;
            // A shown row writes its unit even when that is 0, as 0.00, so an empty unit edit
            // means that the row is not shown.
            EXPECT_EQ(!text(zeile, 3).isEmpty(), f.gezeigt) << f.was;
            EXPECT_EQ(gelesen(zeile, e), f.gespeichert) << f.was << " row " << zeile;
        }
    }
    // Opening and saving once more keeps the rates.
    Tbucheintrag e = eintragmit(9, {0, 0, 0, 3000, 1200, 1200});
    dialog.eintragzeigen(e);
    // This reading replaces the times 0 and 0 by 0 and 86340. The second pass starts from that
    // result and must not change it further.
    e = dialog.eintraglesen(e);
    dialog.eintragzeigen(e);
    e = dialog.eintraglesen(e);
    EXPECT_EQ(e.tarif().slot[8], (Tzeitabschnitt{0, 0, 86340, 3000, 1200, 1200}));
}

TEST_F(Nedtarif, ShowingAnEmptyEntryLeavesNothingOfTheLastUse)
{
    allesbeschmieren();
    dialog.eintragzeigen({});
    for (auto* f : dialog.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(f->text().isEmpty()) << f->objectName().toStdString();
    // With an empty basis only the controls could bring in a value, so this also checks what would
    // be saved.
    const Tbucheintrag e = dialog.eintraglesen({});
    for (int zeile = 1; zeile <= 10; ++zeile) {
        EXPECT_FALSE(kasten(zeile)->isChecked()) << zeile;
        EXPECT_EQ(e.tarif().slot[zeile - 1], Tzeitabschnitt{}) << zeile;
    }
}

TEST_F(Nedtarif, ReadingKeepsTheBytesOfTheBasisBeyondItsTexts)
{
    // Short texts over longer ones leave bytes behind their ends, as stored entries have them.
    Tbucheintrag basis;
    basis.setznummer(std::string(80, 'X'));
    basis.setzbemerkung(std::string(80, 'Y'));
    basis.setznummer("0815");
    basis.setzbemerkung("Oma");
    Tnummertarif tarif;
    telekomtarif(tarif, 1);
    basis.setztarif(tarif);
    dialog.eintragzeigen(basis);
    const Tbucheintrag gelesen = dialog.eintraglesen(basis);
    // Compares the raw bytes, since nummer() and bemerkung() end with the short texts and would
    // hide a change to the X and Y bytes behind them.
    EXPECT_EQ(gelesen.bytes, basis.bytes);
}

TEST_F(Nedtarif, EveryPresetButtonLoadsItsTariffAndKeepsNumberAndRemark)
{
    const std::pair<const char*, int> faelle[] = {
        {"tcity", 1},  {"tr50", 2},    {"tr200", 3},    {"trfern", 4},   {"t019015", 5},
        {"t0130", 6},  {"teuro1", 7},  {"teuro2", 8},   {"t019046", 9},  {"t019079", 10},
        {"t01908", 11}, {"twelt1", 12}, {"twelt2", 13}, {"twelt3", 14},  {"twelt4", 15}};
    for (const auto& [name, nummer] : faelle) {
        allesbeschmieren();
        feld("etelefonnummer")->setText(QString(90, QChar(u'5')));
        feld("ebemerkung")->setText(QStringLiteral("Oma"));
        auto* schalter = dialog.findChild<QPushButton*>(name);
        ASSERT_NE(schalter, nullptr) << name;
        // Goes through the button instead of calling the dialog's method, so a missing or swapped
        // connection fails too.
        schalter->click();

        Tnummertarif vorgabe;
        telekomtarif(vorgabe, nummer);
        Tbucheintrag basis;
        basis.setztarif(vorgabe);  // the standard rows' hidden times come from the record
        const Tbucheintrag e = dialog.eintraglesen(basis);
        EXPECT_EQ(e.tarif(), vorgabe) << name;
        EXPECT_EQ(e.nummer(), std::string(80, '5')) << name;
        EXPECT_EQ(e.bemerkung(), "Oma") << name;
    }
}

TEST_F(Nedtarif, PresetsShowTheirRowsAndClearTheRest)
{
    allesbeschmieren();
    dialog.tcityClick();
    for (int zeile : {7, 8}) {
        EXPECT_FALSE(kasten(zeile)->isChecked()) << zeile;
        for (int spalte = 1; spalte <= 5; ++spalte)
            EXPECT_TRUE(text(zeile, spalte).isEmpty()) << zeile << "/" << spalte;
    }
    EXPECT_TRUE(kasten(5)->isChecked());
    EXPECT_EQ(text(9, 3), "90.00");

    // Nothing is smeared in between: the rows of the preset before have to give way to this one,
    // including the tick in row 1.
    dialog.tr50Click();
    EXPECT_FALSE(kasten(1)->isChecked());
    const QString reihe1[] = {"00:00", "01:59", "60.00", "12.00", "12.00"};
    for (int spalte = 1; spalte <= 5; ++spalte)
        EXPECT_EQ(text(1, spalte), reihe1[spalte - 1]) << spalte;
    EXPECT_TRUE(kasten(8)->isChecked());
    EXPECT_EQ(text(8, 1), "21:00");
    EXPECT_TRUE(kasten(10)->isChecked());
    EXPECT_EQ(text(10, 3), "45.00");

    // The 0130 rate has no unit length and still shows, since its standard times differ.
    dialog.t0130Click();
    EXPECT_EQ(text(9, 3), "0.00");
    EXPECT_EQ(text(9, 4), "12.00");
    EXPECT_TRUE(text(1, 1).isEmpty());
}

TEST_F(Nedtarif, OpensCompactEveryTimeAndShowsAllRowsOnRequest)
{
    auto* info = dialog.findChild<QLabel*>("infolabel");
    auto* mehr = dialog.findChild<QPushButton*>("mehrdaten");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(mehr, nullptr);
    // The second pass opens a dialog left at full height with the focus on the remark, so opening
    // it has to bring back the compact state.
    for (int mal = 0; mal < 2; ++mal) {
        dialog.show();
        EXPECT_EQ(dialog.height(), Tnedittarif::kompakthoehe) << mal;
        EXPECT_EQ(dialog.width(), Tnedittarif::breite);
        EXPECT_FALSE(info->isVisible()) << mal;
        EXPECT_TRUE(mehr->isVisible()) << mal;
        EXPECT_EQ(dialog.focusWidget(), feld("etelefonnummer")) << mal;
        // Compact shows the number, the remark and the preset group, and no row.
        EXPECT_LE(dialog.findChild<QWidget*>("vorgaben")->geometry().bottom(), dialog.height());
        // The position is compared because isVisible() would not tell: Qt still calls a child
        // visible when it lies outside its parent's area.
        EXPECT_GE(kasten(9)->geometry().top(), dialog.height());

        mehr->click();
        EXPECT_EQ(dialog.height(), Tnedittarif::vollhoehe);
        EXPECT_TRUE(info->isVisible());
        EXPECT_FALSE(mehr->isVisible());
        EXPECT_LE(feld("folgende8")->geometry().bottom(), dialog.height());
        feld("ebemerkung")->setFocus();
        dialog.hide();
    }
}

TEST_F(Nedtarif, ClosingButtonsGiveTheirResults)
{
    dialog.tcityClick();  // a tariff with prices, saved without a question
    const std::pair<const char*, int> faelle[] = {{"speichern", QDialog::Accepted},
                                                  {"verwerfen", QDialog::Rejected}};
    for (const auto& [name, ergebnis] : faelle) {
        auto* schalter = dialog.findChild<QPushButton*>(name);
        ASSERT_NE(schalter, nullptr) << name;
        // Queued before exec(), so the click arrives inside the modal loop and ends it.
        QTimer::singleShot(0, schalter, &QPushButton::click);
        EXPECT_EQ(dialog.exec(), ergebnis) << name;
        EXPECT_FALSE(dialog.isVisible());
    }
    // Escape discards as well.
    QTimer::singleShot(0, &dialog, [this] {
        QKeyEvent taste(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &taste);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // And so does the close box.
    QTimer::singleShot(0, &dialog, [this] { dialog.close(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

// Saving a tariff that charges nothing asks first: a free number may be meant, a preset
// left out is not. "Nein", the default, goes back to the dialog as it was.
TEST_F(Nedtarif, SavingATariffThatChargesNothingAsksFirst)
{
    auto* speichern = dialog.findChild<QPushButton*>("speichern");
    ASSERT_NE(speichern, nullptr);
    struct Frage {
        bool gestellt = false;
        QString text;
        QMessageBox::StandardButton vorgabe = QMessageBox::NoButton;
    };
    // Presses save in the open dialog; a question that comes is answered with knopf.
    const auto speichernmit = [&](QMessageBox::StandardButton knopf) {
        // Shared ownership, because without a question click() returns at once and this function
        // with it, while the timer fires later. A reference to a local would then dangle.
        auto frage = std::make_shared<Frage>();
        // Has to be queued before the click: the question runs its own event loop inside click(),
        // and the box can be answered only from there.
        QTimer::singleShot(0, [frage, knopf] {
            // Without a question the active modal widget may be the dialog itself; the cast then
            // gives null and gestellt stays false.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            *frage = {true, box->text(), box->standardButton(box->defaultButton())};
            box->button(knopf)->click();
        });
        speichern->click();
        return *frage;
    };
    // Following prices with a unit but no first price still bring the question, while a first
    // price in a standard row is enough to save without it.
    const struct { const char* name; std::function<void()> fuellen; bool frage; } faelle[] = {
        {"nothing typed", [] {}, true},
        {"only following prices", [this] { tippen(9, 3, "60"); tippen(9, 5, "12"); }, true},
        {"a first price in a standard row", [this] { tippen(10, 4, "12"); }, false},
        {"a preset", [this] { dialog.tr50Click(); }, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        dialog.eintragzeigen({});
        f.fuellen();
        int ergebnis = -1;
        // Runs inside the dialog's loop. Where no question is due, the first press saves and
        // closes. Otherwise No leaves the dialog open, and a second press, answered with Yes,
        // closes it as accepted.
        QTimer::singleShot(0, &dialog, [&] {
            const Frage nein = speichernmit(QMessageBox::No);
            EXPECT_EQ(nein.gestellt, f.frage);
            if (nein.gestellt) {
                EXPECT_TRUE(nein.text.contains("0.00 DM")) << nein.text.toStdString();
                EXPECT_TRUE(nein.text.contains(QString::fromUtf8("jedes Gespräch"))) << nein.text.toStdString();
                EXPECT_EQ(nein.vorgabe, QMessageBox::No);
                EXPECT_TRUE(dialog.isVisible()) << "Nein stays in the dialog";
                EXPECT_TRUE(speichernmit(QMessageBox::Yes).gestellt);
            }
            // Keeps the test from hanging: exec() returns only when the dialog closes, so one that
            // is still open is reported and rejected here.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "not closed";
                dialog.reject();
            }
        });
        ergebnis = dialog.exec();
        EXPECT_EQ(ergebnis, QDialog::Accepted);
    }
}

}  // namespace
