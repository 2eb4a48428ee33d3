// Every control reachable from the keyboard, and nothing typed lost: unique accelerators
// per window, named picture buttons, fields that refuse what they cannot read, and
// windows that open inside the screen.
#include "stelluhr.h"
#include "testpfade.h"
#include "calllog/monatsdaten.h"
#include "tariff/telekomtarif.h"
#include "ui/fensterplatz.h"
#include "ui/hint.h"
#include "ui/nedittarif.h"
#include "ui/pruefer.h"
#include "ui/auswertungsdialog.h"
#include "ui/modemsetup.h"
#include "ui/protokolldialog.h"
#include "ui/vergleichsdialog.h"
#include "ui/wochenkarte.h"
#include "ui/tarifform.h"
#include <QAction>
#include <QShortcut>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every accelerator of a window with the controls that claim it: a button's shortcut
// (its caption's mnemonic or a key of its own), a label's mnemonic when it has a buddy,
// a group box's title, a shortcut of the window's own.
std::map<QString, QStringList> beschleuniger(QWidget* fenster)
{
    // Keys are stored under their text form, so a mnemonic from a caption and a shortcut set in
    // code meet in one entry when they mean the same key. A list longer than one is therefore a
    // clash.
    std::map<QString, QStringList> tasten;
    // A caption without an ampersand yields an empty sequence. Were it stored, all such controls
    // would gather under the empty key and be reported as sharing it.
    auto eintragen = [&](const QKeySequence& taste, const QWidget* w) {
        if (!taste.isEmpty())
            tasten[taste.toString()] << w->objectName() + " (" + w->metaObject()->className() + ")";
    };
    // What is hidden claims nothing: a part of a window hidden with its keys, or a key
    // switched off while the controls that claim it show.
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        // findChildren descends into child dialogs too, whose keys count in their own window,
        // hence the comparison of window(). isVisibleTo asks only whether something between the
        // control and the window is hidden, so it also works for a window that was never shown, as
        // most tests here use it.
        if (w->window() != fenster || !w->isVisibleTo(fenster))
            continue;
        // The branches exclude one another, so a control makes at most one claim here. A button is
        // asked for its shortcut, which Qt derives from the caption unless one is set; labels and
        // group boxes have no shortcut property, so their text is parsed for the mnemonic.
        if (auto* knopf = qobject_cast<QAbstractButton*>(w))
            eintragen(knopf->shortcut(), w);
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            eintragen(QKeySequence::mnemonic(label->text()), w);
        else if (auto* gruppe = qobject_cast<QGroupBox*>(w))
            eintragen(QKeySequence::mnemonic(gruppe->title()), w);
    }
    // An action of the window's own (a menu entry with a key that works without the menu).
    for (QAction* aktion : fenster->actions())
        if (aktion->isEnabled() && !aktion->shortcut().isEmpty())
            tasten[aktion->shortcut().toString()] << aktion->objectName() + " (QAction)";
    // A shortcut is no widget, so the window test is made on its parent. One whose parent is not a
    // widget is passed over.
    for (QShortcut* kurz : fenster->findChildren<QShortcut*>())
        if (auto* w = qobject_cast<QWidget*>(kurz->parent());
            w && w->window() == fenster && kurz->isEnabled() && !kurz->key().isEmpty())
            tasten[kurz->key().toString()] << kurz->objectName() + " (QShortcut)";
    return tasten;
}

// The accelerators claimed more than once, as "Alt+3: a, b".
std::vector<std::string> doppelte(QWidget* fenster)
{
    // The map is ordered by key text, and within one key the names stand in the order of the walk,
    // so the messages come out in a repeatable order.
    std::vector<std::string> ergebnis;
    for (const auto& [taste, wer] : beschleuniger(fenster))
        if (wer.size() > 1)
            ergebnis.push_back((taste + ": " + wer.join(", ")).toStdString());
    return ergebnis;
}

// The text goes through QKeySequence and back so that it has the same spelling as the map's keys.
// A key nobody claims gives an empty string, which fails the startsWith checks of the callers and
// shows as an empty owner in their message.
QString besitzer(QWidget* fenster, const char* taste)
{
    const auto tasten = beschleuniger(fenster);
    const auto gefunden = tasten.find(QKeySequence(QString::fromLatin1(taste)).toString());
    return gefunden == tasten.end() ? QString() : gefunden->second.join(", ");
}

// Heading of a month's call log with its CRLF end. It stands apart from the call line, which is
// appended to it to make a whole file.
const std::string kopf = "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n";
// One call of 61 seconds. The umlaut in the date is the single byte E4 here, while the file name
// written in SetUp spells it as the two UTF-8 bytes C3 A4; the two encodings must not be swapped.
const std::string maerz96 =
    kopf + "04.M\xE4r.1996  10:00:00  10:01:01  00:01:01  0.46  0.46  Oma (030 1234)\r\n";

// Gives each test a directory, a clock and an application of its own, so that windows opened in
// one test leave nothing behind for the next.
struct Fenster : ::testing::Test {
    void SetUp() override
    {
        // A failed assertion here returns before the application is made, and googletest then
        // skips the test body, so no test dereferences the null pointer.
        ASSERT_TRUE(verzeichnis.isValid());
        pfad = fs::path(verzeichnis.path().toStdString());
        // The clock and the paths go into the context before anwendungsdienste() is given it, and
        // the month's file is written before the application exists. The stream is a temporary, so
        // the file is closed and flushed at the end of its own statement.
        kontext.uhr = &uhr;
        kontext.pfade = testpfade(pfad);
        std::ofstream(pfad / "M\xC3\xA4rz.96", std::ios::binary) << maerz96;
        anwendung = std::make_unique<Tanwendung>(anwendungsdienste(kontext));
    }
    // Each window of the viewer's family and the two dialogs, freshly made.
    std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> fenster()
    {
        // Functions are returned instead of windows, so a caller builds one window at a time and
        // destroys it before the next. The lambdas that capture this use the fixture's context and
        // application, so they may be called only while the fixture lives.
        return {
            {"editor", [] { return std::make_unique<Tnedittarif>(); }},
            {"viewer", [this] { return std::make_unique<Tprotokolldialog>(kontext, *anwendung); }},
            {"analysis", [this] { return std::make_unique<Tauswertungsdialog>(*anwendung, 1996); }},
            {"comparison",
             [this] { return std::make_unique<Tvergleichsdialog>(*anwendung, "März 96", monatsdatenlesen(maerz96)); }},
            {"modem", [] { return std::make_unique<Tmodemsetup>(); }},
            {"weekmap", [this] { return std::make_unique<Twochenkarte>(*anwendung); }},
            {"main", [this] { return std::make_unique<Ttarifform>(kontext, *anwendung); }},
        };
    }

    // Members are destroyed in reverse order: the application first, then the context and the
    // clock it points to, and the directory last. Reordering them would let the application
    // outlive what it was built from.
    QTemporaryDir verzeichnis;
    fs::path pfad;
    Tstelluhr uhr{{1996, 3, 16, 12, 0, 0, 0}};
    Tkontext kontext;
    std::unique_ptr<Tanwendung> anwendung;
};

TEST(Beschleuniger, TheWalkFindsAClashOfAButtonAndALabel)
{
    // Declared first and on the stack; the controls are its children and are deleted with it.
    QWidget fenster;
    auto* knopf = new QPushButton("&Neu", &fenster);
    knopf->setObjectName("neu");
    auto* feld = new QLineEdit(&fenster);
    auto* label = new QLabel("&Name:", &fenster);
    label->setObjectName("name");
    EXPECT_TRUE(doppelte(&fenster).empty()) << "a label without a buddy claims nothing";
    label->setBuddy(feld);
    // Once the label has a buddy, "&Name:" and "&Neu" both claim Alt+N. The size is asserted
    // because the next line reads element 0. The names are expected in the order in which the two
    // controls were made.
    ASSERT_EQ(doppelte(&fenster).size(), 1u);
    EXPECT_EQ(doppelte(&fenster)[0], "Alt+N: neu (QPushButton), name (QLabel)");
}

TEST_F(Fenster, EveryAcceleratorIsUniqueWithinItsWindow)
{
    for (const auto& [name, machen] : fenster()) {
        const std::unique_ptr<QWidget> w = machen();
        w->show();  // the main window makes its menus and their keys when first shown
        // Without this check a walk that found no keys at all would pass, since it finds no
        // duplicates either.
        EXPECT_FALSE(beschleuniger(w.get()).empty()) << name;
        for (const std::string& d : doppelte(w.get()))
            ADD_FAILURE() << name << ": " << d;
    }
}

TEST_F(Fenster, EditorAcceleratorsReachTheirPresetsAndRows)
{
    Tnedittarif editor;
    // The names ending in "label" belong to labels, whose key moves the focus to the buddy; the
    // other keys press a button. The editor is not shown, so the table holds for the state it has
    // after construction.
    const std::pair<const char*, const char*> faelle[] = {
        {"Alt+1", "t0130"},   {"Alt+3", "twelt3"},  {"Alt+4", "t019046"}, {"Alt+8", "t01908"},
        {"Alt+0", "tr200"},   {"Alt+9", "t019015"}, {"Alt+U", "teuro1"},  {"Alt+C", "tcity"},
        {"Alt+Z", "zeit1label"}, {"Alt+I", "zeit3label"}, {"Alt+E", "zeit4label"},
        {"Alt+T", "zeit8label"}, {"Alt+2", "zeit2label"}, {"Alt+N", "telefonnummerlabel"},
        {"Alt+P", "speichern"},  {"Alt+V", "verwerfen"},  {"Alt+M", "mehrdaten"},
    };
    // The " (" ends the name in the comparison. Without it "teuro1" would also accept an owner
    // called "teuro12".
    for (const auto& [taste, wer] : faelle)
        EXPECT_TRUE(besitzer(&editor, taste).startsWith(QString::fromLatin1(wer) + " ("))
            << taste << " belongs to " << besitzer(&editor, taste).toStdString();
}

TEST_F(Fenster, ThePictureButtonsPresetsAndModemFieldsHaveTheirKeys)
{
    Ttarifform meter(kontext, *anwendung);
    Tnedittarif editor;
    Tmodemsetup modem;
    // The window is part of each case because a key need be unique only within one: Alt+K belongs
    // to protokollview in the meter, twelt4 in the editor and netzwahltaste in the modem window.
    // The meter is not shown here, so its keys must exist as soon as it is constructed.
    const struct { QWidget* fenster; const char* taste; const char* wer; } faelle[] = {
        {&meter, "Alt+K", "protokollview"}, {&meter, "Alt+W", "auswahlweg"}, {&meter, "Alt+R", "editnummer"},
        {&meter, "Alt+N", "addnummer"},     {&meter, "Alt+L", "loeschnummer"}, {&meter, "Alt+T", "telefonbuchtaste"},
        {&editor, "Alt+O", "teuro2"},       {&editor, "Alt+L", "twelt2"},     {&editor, "Alt+K", "twelt4"},
        {&editor, "Alt+G", "t019079"},
        {&modem, "Alt+E", "modeman0"},      {&modem, "Alt+I", "dialinitlabel"}, {&modem, "Alt+L", "hanguplabel"},
        {&modem, "Alt+G", "geraetwahltaste"}, {&modem, "Alt+K", "netzwahltaste"},
    };
    for (const auto& f : faelle)
        EXPECT_TRUE(besitzer(f.fenster, f.taste).startsWith(QString::fromLatin1(f.wer) + " ("))
            << f.fenster->objectName().toStdString() << ": " << f.taste << " belongs to "
            << besitzer(f.fenster, f.taste).toStdString();
    // A key that no caption shows is named in the hint.
    for (const char* knopf : {"protokollview", "addnummer"})
        EXPECT_TRUE(meter.findChild<QAbstractButton*>(knopf)->toolTip().contains("(Alt+")) << knopf;
    EXPECT_TRUE(editor.findChild<QAbstractButton*>("teuro2")->toolTip().contains("(Alt+O)"));
}

TEST_F(Fenster, PictureButtonsHaveANameAHintAndTakeTheFocus)
{
    for (const auto& [name, machen] : fenster()) {
        const std::unique_ptr<QWidget> w = machen();
        for (QAbstractButton* knopf : w->findChildren<QAbstractButton*>()) {
            // A picture button is one with an icon and no text. A button with a caption names
            // itself and is passed over.
            if (!knopf->text().isEmpty() || knopf->icon().isNull())
                continue;
            const std::string wer = std::string(name) + "/" + knopf->objectName().toStdString();
            EXPECT_FALSE(knopf->accessibleName().isEmpty()) << wer;
            EXPECT_FALSE(knopf->toolTip().isEmpty()) << wer;
            EXPECT_FALSE(THHint::hinttext(knopf).contains(u'@')) << wer << ": the hint is shown in lines";
            // An edit's own clear button is no tab stop: the edit itself takes the keys.
            if (!qobject_cast<QLineEdit*>(knopf->parentWidget())) {
                // StrongFocus means reachable by Tab as well as by click.
                EXPECT_EQ(knopf->focusPolicy(), Qt::StrongFocus) << wer;
            }
        }
    }
    // The editor's closing buttons say what they do; mehrdaten is a picture with a name.
    Tnedittarif editor;
    // The empty text for mehrdaten is a requirement, not a gap: a caption appearing there fails
    // the test.
    const std::pair<const char*, const char*> knoepfe[] = {{"speichern", "OK"}, {"verwerfen", "Abbrechen"}, {"mehrdaten", ""}};
    for (const auto& [knopf, text] : knoepfe) {
        auto* k = editor.findChild<QPushButton*>(knopf);
        // Asserted, since the lines below dereference the pointer; a renamed button ends the test
        // instead of crashing it.
        ASSERT_NE(k, nullptr) << knopf;
        EXPECT_EQ(k->text(), QString::fromLatin1(text)) << knopf;
        EXPECT_FALSE(k->accessibleName().isEmpty()) << knopf;
        // The caption's width in the button's own font plus at least 8 pixels must fit, so a
        // longer caption or a larger font shows up here as a failure.
        EXPECT_GE(k->width(), k->fontMetrics().horizontalAdvance(k->text()) + 8) << knopf << ": the text fits";
    }
    // Being the default button is what lets Enter in a field save, which the keyboard tests below
    // depend on.
    EXPECT_TRUE(editor.findChild<QPushButton*>("speichern")->isDefault());
}

TEST(Editor, TheGroupTitleIsSpelledRight)
{
    Tnedittarif editor;
    auto* gruppe = editor.findChild<QGroupBox*>("vorgaben");
    ASSERT_NE(gruppe, nullptr);
    // The blanks at both ends are part of the title and are compared too.
    EXPECT_EQ(gruppe->title(), QString::fromUtf8(" Telekom-Gebührenmodell übernehmen "));
}

// Runs f inside the open editor once it is the active window.
void imeditor(Tnedittarif& editor, std::function<void()> f)
{
    // Must be called before exec(), which blocks: the timer fires only once exec() runs its event
    // loop. f is copied into the timer, while the variables it refers to stay alive because the
    // caller is still waiting in exec(). With the editor as context, the timer is dropped if the
    // editor is destroyed first.
    QTimer::singleShot(0, &editor, [&editor, f] {
        editor.activateWindow();
        // Keys are sent to the application's focus widget, and there is none until a window is
        // active. On a timeout the editor is rejected, since exec() would otherwise never return.
        if (!QTest::qWaitForWindowActive(&editor)) {
            ADD_FAILURE() << "the editor did not become active";
            editor.reject();
            return;
        }
        f();
        // f is expected to close the editor itself. A failed ASSERT inside f leaves only f, so the
        // dialog would stay open and hang the test; rejecting it lets exec() return, and the
        // caller's check for Accepted then fails.
        if (editor.isVisible()) {
            ADD_FAILURE() << "the editor is still open";
            editor.reject();
        }
    });
}

// Asked anew for each key, because the key before may have moved the focus.
QWidget* fokus()
{
    return QApplication::focusWidget();
}

// A button's accelerator presses it for a moment and clicks when it comes up again.
void alt(QWidget* fenster, Qt::Key taste)
{
    // The click comes only when the button is released, which needs the event loop. Waiting until
    // no button of the window is down makes the effect visible to the next line. A label's key
    // presses nothing, so the tests send that one with a plain keyClick.
    QTest::keyClick(fokus(), taste, Qt::AltModifier);
    const bool oben = QTest::qWaitFor([fenster] {
        for (auto* k : fenster->findChildren<QAbstractButton*>())
            if (k->isDown())
                return false;
        return true;
    });
    EXPECT_TRUE(oben);
}

TEST(Editor, KeyboardOnlyAPresetByItsAcceleratorAndSaveWithEnter)
{
    Tnedittarif editor;
    editor.eintragzeigen({});
    imeditor(editor, [&] {
        // No field is given the focus first: the digits go wherever the opened editor puts it, and
        // the check of nummer() at the end shows that this is the number field.
        QTest::keyClicks(fokus(), "0221 4711");
        alt(&editor, Qt::Key_3);  // Welt3
        QTest::keyClick(fokus(), Qt::Key_Return);
    });
    // Blocks until the function given to imeditor has closed the editor. Only a saved editor is
    // worth reading, hence the assertion.
    ASSERT_EQ(editor.exec(), QDialog::Accepted);
    Tnummertarif welt3;
    // 14 is the number under which telekomtarif() fills in the tariff that the Alt+3 preset must
    // produce. The fields do not show the times of the standard rows, so eintraglesen() takes them
    // from the entry passed in; without basis the comparison would fail on them.
    telekomtarif(welt3, 14);
    Tbucheintrag basis;
    basis.setztarif(welt3);  // the standard rows' hidden times
    const Tbucheintrag e = editor.eintraglesen(basis);
    EXPECT_EQ(e.tarif(), welt3);
    EXPECT_EQ(e.nummer(), "0221 4711");
}

TEST(Editor, EnterWithAnIncompleteTimeKeepsTheDialogOpenOnTheMarkedField)
{
    Tnedittarif editor;
    editor.eintragzeigen({});
    auto* beginn = editor.findChild<Tpruffeld*>("beginn1");
    ASSERT_NE(beginn, nullptr);
    imeditor(editor, [&] {
        alt(&editor, Qt::Key_M);  // all rows
        QTest::keyClick(fokus(), Qt::Key_Z, Qt::AltModifier);  // row 1's check box
        ASSERT_EQ(fokus(), editor.findChild<QWidget*>("fw1"));
        // A click by the accelerator would hold the box down at once.
        EXPECT_FALSE(editor.findChild<QCheckBox*>("fw1")->isDown()) << "the label only moves the focus";
        QTest::keyClick(fokus(), Qt::Key_Tab);
        ASSERT_EQ(fokus(), beginn);
        // Only the x is dropped; the 3 after it still arrives, which gives "9:3". That is the
        // beginning of a time, so the validator lets it stand while typing.
        QTest::keyClicks(fokus(), "9:x3");  // the x is refused where it is typed
        EXPECT_EQ(beginn->text(), "9:3");
        QTest::keyClick(fokus(), Qt::Key_Tab);
        EXPECT_TRUE(beginn->unvollstaendig()) << "left incomplete";
        // The save button must leave the dialog open and send the focus back to the incomplete
        // field, ready to be corrected.
        alt(&editor, Qt::Key_P);  // save: refused
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(fokus(), beginn);
        EXPECT_TRUE(beginn->unvollstaendig());
        // Moves the cursor behind the text and drops any selection, so that the 0 is appended to
        // "9:3" and does not replace it.
        QTest::keyClick(fokus(), Qt::Key_End);
        QTest::keyClick(fokus(), Qt::Key_0);  // 9:30, whose hour is completed on Enter
        // The row has no price: saving asks first, and is answered Ja.
        QTimer::singleShot(0, [] {
            // Set up before Enter is pressed, because the question blocks inside that key press.
            // If no message box is open when the timer fires, the cast gives null and nothing is
            // clicked.
            if (auto* frage = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                frage->button(QMessageBox::Yes)->click();
        });
        QTest::keyClick(fokus(), Qt::Key_Return);
    });
    ASSERT_EQ(editor.exec(), QDialog::Accepted);
    EXPECT_FALSE(beginn->unvollstaendig());
    // Alt+Z went to the row's label and moved the focus only, so the box must still be unchecked
    // after saving.
    EXPECT_FALSE(editor.findChild<QCheckBox*>("fw1")->isChecked());
    EXPECT_EQ(beginn->text(), "09:30");
    // Row 1 is slot[0], and times are seconds since midnight: 9 * 3600 + 30 * 60 = 34200.
    EXPECT_EQ(editor.eintraglesen({}).tarif().slot[0].beginn, 9 * 3600 + 30 * 60);
}

TEST(Editor, TextSetFromOutsideIsMarkedWhenUnreadableAndReadAsBefore)
{
    Tnedittarif editor;
    auto* ende = editor.findChild<Tpruffeld*>("ende2");
    auto* preis = editor.findChild<Tpruffeld*>("erste9");
    ASSERT_TRUE(ende && preis);
    // setText does not pass through the validator, so text that could not be typed can still get
    // into a field. It has to be marked then, since it was not refused.
    ende->setText("ab:cd");
    preis->setText("abc");
    EXPECT_TRUE(ende->unvollstaendig());
    EXPECT_TRUE(preis->unvollstaendig());
    // Row 2 is slot[1]. An end that cannot be read is stored as -1.
    const Tzeitabschnitt s = editor.eintraglesen({}).tarif().slot[1];
    EXPECT_EQ(s.ende, -1);  // the reading itself is unchanged
    ende->setText("17:59");
    // An empty field is acceptable, so clearing it lifts the mark just as a readable text does.
    preis->clear();
    EXPECT_FALSE(ende->unvollstaendig());
    EXPECT_FALSE(preis->unvollstaendig());
}

// One text with the verdict expected for it. The completed form is looked at only for
// Intermediate; the other cases carry an empty string there.
struct Pruefall {
    const char* text;
    QValidator::State zustand;
    const char* vervollstaendigt;  // after fixup, for a beginning
};

void pruefen(const QValidator& pruefer, const std::vector<Pruefall>& faelle)
{
    for (const Pruefall& f : faelle) {
        // validate() and fixup() take the text by reference and may change it, so each case works
        // on its own copy.
        QString t = QString::fromUtf8(f.text);
        int pos = static_cast<int>(t.size());
        EXPECT_EQ(pruefer.validate(t, pos), f.zustand) << f.text;
        if (f.zustand == QValidator::Intermediate) {
            // fixup() need not succeed: "9:30" becomes "09:30", but "12:5" must come back
            // unchanged, because the missing digit cannot be known.
            pruefer.fixup(t);
            EXPECT_EQ(t.toStdString(), f.vervollstaendigt) << f.text;
        }
    }
}

TEST(Pruefer, TimeOfDay)
{
    using S = QValidator;
    // A text is refused as soon as no further typing could make it a time: "12:5" may still become
    // 12:50, but no minute begins with 6, so "12:6" is already Invalid. "9:30" is readable yet
    // only Intermediate, because a finished time has two digits for the hour.
    pruefen(Tuhrzeitpruefer(), {
        {"", S::Acceptable, ""},         {"00:00", S::Acceptable, ""},
        {"09:00", S::Acceptable, ""},    {"23:59", S::Acceptable, ""},
        {"2", S::Intermediate, "2"},     {"23", S::Intermediate, "23"},
        {"12:", S::Intermediate, "12:"}, {"12:5", S::Intermediate, "12:5"},
        {"9", S::Intermediate, "9"},     {"9:30", S::Intermediate, "09:30"},
        {"24", S::Invalid, ""},          {"24:00", S::Invalid, ""},
        {"12:60", S::Invalid, ""},       {"12:6", S::Invalid, ""},
        {"1200", S::Invalid, ""},        {"12:000", S::Invalid, ""},
        {":30", S::Invalid, ""},         {"ab:cd", S::Invalid, ""},
        {"12.30", S::Invalid, ""},       {" 9:30", S::Invalid, ""},
    });
}

TEST(Pruefer, Amount)
{
    using S = QValidator;
    // Comma and point both separate, with at most two decimals after them. Seven digits in front
    // are the limit: "9999999,99" is stored as 999999999 hundredths, which fits an int32_t, while
    // an eighth digit could exceed it. A lone separator is completed to nothing.
    pruefen(Tbetragpruefer(), {
        {"", S::Acceptable, ""},             {"12", S::Acceptable, ""},
        {"12,5", S::Acceptable, ""},         {"12.50", S::Acceptable, ""},
        {"0,05", S::Acceptable, ""},         {"9999999,99", S::Acceptable, ""},
        {"12,", S::Intermediate, "12"},      {",5", S::Intermediate, "0,5"},
        {".", S::Intermediate, ""},          {"12,125", S::Invalid, ""},
        {"-1", S::Invalid, ""},              {"abc", S::Invalid, ""},
        {"1.2.3", S::Invalid, ""},           {"1e3", S::Invalid, ""},
        {"12345678", S::Invalid, ""},        {"12,-", S::Invalid, ""},
    });
}

TEST(Pruefer, WhatTheFieldsAcceptTheRowsReadAsTyped)
{
    // Accepted texts in the columns that hold them, and the stored value.
    struct Fall {
        int spalte;
        const char* text;
        int32_t gespeichert;
    };
    // Times are stored in seconds and the other columns in hundredths: "23:59" is 23 * 3600 + 59 *
    // 60 = 86340, "5,63" is 563. The last case empties the field that has just held the largest
    // amount, so its 0 must come from the empty text.
    const Fall faelle[] = {{1, "00:00", 0},          {2, "23:59", 86340},   {1, "09:30", 34200},
                           {3, "5,63", 563},         {3, "90", 9000},       {4, "12.5", 1250},
                           {5, "9999999,99", 999999999}, {5, "", 0}};
    // Columns count from 1, so the first name is a filler. Together with the row number 4 the name
    // gives the field, as in "takt4", and row 4 is slot[3].
    const char* const namen[] = {"", "beginn", "ende", "takt", "erste", "folgende"};
    Tnedittarif editor;
    for (const Fall& f : faelle) {
        auto* feld = editor.findChild<Tpruffeld*>(QString("%1%2").arg(namen[f.spalte]).arg(4));
        ASSERT_NE(feld, nullptr);
        ASSERT_NE(feld->validator(), nullptr);
        QString t = QString::fromUtf8(f.text);
        int pos = 0;
        EXPECT_EQ(feld->validator()->validate(t, pos), QValidator::Acceptable) << f.text;
        feld->setText(t);
        const Tzeitabschnitt s = editor.eintraglesen({}).tarif().slot[3];
        // In the order of the columns, so column n is element n - 1. Changing the order here or in
        // namen makes the cases compare the wrong values.
        const int32_t werte[] = {s.beginn, s.ende, s.einheitsdauer, s.preiserste, s.preisfolgende};
        EXPECT_EQ(werte[f.spalte - 1], f.gespeichert) << f.text;
    }
}

TEST(Fensterplatz, TheFrameLiesInsideTheAvailableArea)
{
    struct Fall {
        const char* was;
        QRect verfuegbar;
        QRect rahmen;
        QPoint ziel;
    };
    // 1280 x 1024 at scale 2 leaves 640 x 512; a panel may take the top 24.
    const QRect halb(0, 0, 640, 512);
    const QRect panel(0, 24, 640, 488);
    // The frame is moved by no more than it needs. The full editor at y 152 would end at 152 + 435
    // = 587, so it goes up to 512 - 435 = 77. On the second screen x rises from 1200 to 1280, and
    // y drops to 768 - 300 = 468. Where a frame is too large for the area, its top or left edge
    // wins.
    const Fall faelle[] = {
        {"inside stays", halb, {100, 50, 421, 435}, {100, 50}},
        {"full editor below the edge", halb, {109, 152, 421, 435}, {109, 77}},
        {"beyond the right edge", halb, {400, 10, 300, 200}, {340, 10}},
        {"above and left of the area", panel, {-30, 0, 300, 200}, {0, 24}},
        {"taller than the area: at its top", halb, {10, 100, 300, 600}, {10, 0}},
        {"wider than the area: at its left", halb, {50, 100, 700, 200}, {0, 100}},
        {"exactly as large", panel, {5, 5, 640, 488}, {0, 24}},
        {"a second screen to the right", {1280, 0, 1024, 768}, {1200, 700, 400, 300}, {1280, 468}},
    };
    for (const Fall& f : faelle) {
        const QRect ziel = fensterplatz(f.verfuegbar, f.rahmen);
        EXPECT_EQ(ziel.topLeft(), f.ziel) << f.was;
        // A frame is only moved and keeps its size, even when it is larger than the area.
        EXPECT_EQ(ziel.size(), f.rahmen.size()) << f.was;
    }
}

bool imbildschirm(QWidget& w)
{
    // The frame geometry includes the title bar and borders, so these must lie inside too, and the
    // available area leaves out panels of the desktop.
    return w.screen()->availableGeometry().contains(w.frameGeometry());
}

TEST(Fensterplatz, TheFullEditorIsMovedBackInsideTheScreen)
{
    Tnedittarif editor;
    editor.show();
    const QRect bild = editor.screen()->availableGeometry();
    // Dragged down past the edge, the growth's own formula leaves the lower rows below it
    // (on a screen of 512 the rows end below the edge from the middle on).
    editor.move(editor.x(), bild.top() + 2 * bild.height());
    // Showing the further rows makes the window grow to vollhoehe. The same click has to bring it
    // back from two screen heights below the top.
    editor.mehrdatenClick();
    EXPECT_EQ(editor.height(), Tnedittarif::vollhoehe);
    EXPECT_TRUE(imbildschirm(editor)) << editor.frameGeometry().y() << " in " << bild.height();
    editor.hide();
}

TEST_F(Fenster, ViewerWindowsOpenInsideTheScreen)
{
    for (const auto& [name, machen] : fenster()) {
        const std::unique_ptr<QWidget> w = machen();
        const QRect bild = w->screen()->availableGeometry();
        // Moved before it is shown, to a place where at most about 100 pixels each way would be on
        // the screen. The window has to correct this itself while opening.
        w->move(bild.right() - 100, bild.bottom() - 100);
        w->show();
        const QRect rahmen = w->frameGeometry();
        // A frame larger than the screen cannot be contained, so for it the test asks only that it
        // lie against the top or left edge. The two checks after the branch hold for both cases
        // and keep the upper left corner on the screen.
        if (rahmen.height() <= bild.height() && rahmen.width() <= bild.width())
            EXPECT_TRUE(bild.contains(rahmen)) << name;
        else
            EXPECT_TRUE(rahmen.top() == bild.top() || rahmen.left() == bild.left()) << name;
        EXPECT_GE(rahmen.top(), bild.top()) << name;
        EXPECT_GE(rahmen.left(), bild.left()) << name;
        w->hide();
    }
}

}  // namespace
