// What a screen reader gets from the windows through Qt's accessibility interfaces: names
// without hint marks for every control the keyboard reaches, the grid as a table with the
// zones and bands as headers, the cost as text announced once per new amount.
#include "meterfixture.h"

#include "calllog/monatsdaten.h"
#include "ui/tablist.h"
#include "ui/auswertungsdialog.h"
#include "auswertungwarten.h"
#include "ui/vergleichsdialog.h"
#include "ui/wochenkarte.h"
#include "ui/zugang.h"
#include <QAbstractItemView>
#include <QAccessible>
#include <QChartView>
#include <QTableView>
#include <QMenu>
#include <QTest>
#include <functional>
#include <memory>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <private/qguiapplication_p.h>

namespace {

// An event as the platform's bridge gets it, kept after the event is gone.
struct Tereignis {
    // Asked for by the tests to pick events: ObjectShow for announcements, Focus for the grid and
    // week map, TextUpdated and ValueChanged for the cost.
    QAccessible::Event art;
    QAccessibleInterface* ziel;  // interfaces live as long as their objects
    QString eingefuegt;           // a text update's new text
    QString name;                 // the target's name when the event came
    bool zugestellt = true;       // the platform's bridge finds what it needs to send it
};

// One list shared by the handler and the tests. Qt takes the update handler as a plain function
// pointer, so it cannot carry a fixture object with it. SetUp empties the list, and tests clear it
// again just before the step whose events they count.
std::vector<Tereignis>& ereignisse()
{
    static std::vector<Tereignis> liste;
    return liste;
}

// The update handler that SetUp installs. Qt hands each event to an installed handler instead of
// the platform, so nothing goes out to the real bridge. What the bridge would have done with it is
// worked out here and kept in zugestellt.
void aufzeichnen(QAccessibleEvent* e)
{
    // May be null when the event's object has no interface. The name is then empty and the text
    // and value events below count as not delivered. The name is read now because a later question
    // to the same interface may give a newer text.
    QAccessibleInterface* ziel = e->accessibleInterface();
    Tereignis r{e->type(), ziel, {}, ziel ? ziel->text(QAccessible::Name) : QString()};
    // The cast holds for this event type alone; other events leave eingefuegt empty.
    if (e->type() == QAccessible::TextUpdated)
        r.eingefuegt = static_cast<QAccessibleTextUpdateEvent*>(e)->textInserted();
    // The AT-SPI bridge drops a text event of an object without text, and a value change
    // of an object without a value (other than a list).
    switch (e->type()) {
    case QAccessible::TextUpdated:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextCaretMoved:
        // The interface is asked during the event, since the answer may differ later: a hidden
        // line edit gives no text interface while it is filled but gives one once it is shown.
        r.zugestellt = ziel && ziel->textInterface();
        break;
    case QAccessible::ValueChanged:
        // A combo box passes by its role even without a value interface; this is the list the
        // comment above excepts.
        r.zugestellt = ziel && (ziel->valueInterface() || ziel->role() == QAccessible::ComboBox);
        break;
    // Focus, name, show and other events have no such condition and keep zugestellt at its default
    // of true.
    default:
        break;
    }
    ereignisse().push_back(r);
}

// What a screen reader is told to read wherever the focus is: the names of the
// notifications that came into view, in order.
std::vector<QString> ansagen()
{
    // Takes the name kept with the event, not the target's name now, so that several messages
    // shown one after another each keep their own text.
    std::vector<QString> texte;
    for (const Tereignis& e : ereignisse())
        if (e.art == QAccessible::ObjectShow && e.ziel && e.ziel->role() == QAccessible::Notification)
            texte.push_back(e.name);
    return texte;
}

// Null gives an empty string, so a missing interface shows up as a failed comparison of names and
// not as a crash.
QString name(QAccessibleInterface* i)
{
    return i ? i->text(QAccessible::Name) : QString();
}

// Every interface of the accessible tree below i, i among them.
void durchlaufen(QAccessibleInterface* i, const std::function<void(QAccessibleInterface*)>& f, int tiefe = 0)
{
    // The root has depth 0, so f sees at most thirteen levels. The cap ends the walk even if a
    // child should lead back to its parent.
    if (!i || tiefe > 12)
        return;
    f(i);
    for (int k = 0; k < i->childCount(); ++k)
        durchlaufen(i->child(k), f, tiefe + 1);
}

// Column heads of a month's log file, with CRLF at the line end as in the entries below.
const std::string protokollkopf = "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n";
// The umlaut is written as its single Latin-1 byte, not as UTF-8. The last amount of a line is the
// running total: 0.46 after the first call, 0.46 + 0.24 = 0.70 after the second. The second call
// has no entry text. Tests rely on both: the log table reads the first line, the chart sums March
// to 0,70 DM.
const std::string maerz96 = protokollkopf +
                            "04.M\xE4r.1996  10:00:00  10:01:01  00:01:01  0.46  0.46  Oma (030 1234)\r\n"
                            "05.M\xE4r.1996  10:00:00  10:02:00  00:02:00  0.24  0.70\r\n";

// Adds a recording handler and switched-on accessibility to the base fixture. Tests act on the
// windows, then compare either the recorded events or what the interfaces answer now.
class Zugang : public Meterfixture {
protected:
    // The list is emptied before the handler goes in, so it holds no targets from the test before.
    // Accessibility is switched on last, when the handler is already there to take the events.
    void SetUp() override
    {
        Meterfixture::SetUp();
        ereignisse().clear();
        vorher_ = QAccessible::installUpdateHandler(&aufzeichnen);
        QPlatformAccessibility* a = QGuiApplicationPrivate::platformIntegration()->accessibility();
        ASSERT_NE(a, nullptr);
        // As when a screen reader runs: Qt then sends its events.
        a->setActive(true);
    }
    // The base fixture is torn down first, with the recorder still in place. After that the
    // targets in the list may be gone, so nothing may follow them until the next SetUp has cleared
    // it. The former handler goes back last.
    void TearDown() override
    {
        Meterfixture::TearDown();
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(vorher_);
    }
    static QAccessibleInterface* zugang(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
    // A grid item by the grid's own column and row (the table's children in its order).
    QAccessibleInterface* zelle(int spalte, int zeile) const
    {
        // Children are counted row by row over the whole grid, header row and first columns
        // included. With 9 columns, City in Freizeit is 3 * 9 + 5 = 32.
        return zugang(tarife())->child(zeile * tarife()->columnCount() + spalte);
    }
    // The texts inserted by the cost field's text updates, in order.
    std::vector<QString> kostenmeldungen() const
    {
        // Qt keeps one interface per object and returns it again, so comparing pointers is enough
        // to tell the cost field's events from others.
        QAccessibleInterface* kosten = zugang(c<QLabel>("kostenfeld"));
        std::vector<QString> texte;
        for (const Tereignis& e : ereignisse())
            if (e.art == QAccessible::TextUpdated && e.ziel == kosten)
                texte.push_back(e.eingefuegt);
        return texte;
    }

    QAccessible::UpdateHandler vorher_ = nullptr;
};

// A cell's header cells, which Qt's table cells make anew for each question and leave
// to the one who asked.
struct Tkoepfe {
    // The destructor owns these and deletes them. A copy of the struct would delete the same cells
    // twice, so keep it as a local at the place of the question.
    QList<QAccessibleInterface*> liste;
    ~Tkoepfe()
    {
        // Qt deletes interfaces by id, and registering one yields that id.
        for (QAccessibleInterface* i : liste)
            QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(i));
    }
};

// Grid rows of the bands and columns of the zones.
constexpr int normal95 = 1, freizeit = 3, vormittag = 4;
// These are the grid's own columns. The accessible table leaves out grid column 1, which only says
// whether the band is in force, so a zone's table column is one less: City is 5 here and 4 there.
// Rows shift by one too, as grid row 0 is the header: Freizeit is 3 here and 2 there.
constexpr int ort = 2, fern95 = 4, city = 5, fern = 8;

// Runs through each window twice over: first its Tab-reachable widgets for a name, then its whole
// accessible tree for leftover '@' marks, which also catches labels and groups no Tab reaches.
TEST_F(Zugang, EveryControlTheKeyboardReachesHasANameWithoutHintMarks)
{
    starten();
    dateischreiben(monatsdatei(), maerz96);
    // Functions and not plain pointers, because an entry may have to bring its window into a
    // certain state first, and that must happen when its turn comes in the loop.
    std::vector<std::pair<const char*, std::function<QWidget*()>>> fenster = {
        {"main window", [this]() -> QWidget* { return form.get(); }},
        {"number editor", [this]() -> QWidget* { return nedittarif; }},
        {"number editor, all rows", [this]() -> QWidget* {
             // Shown before the click, as each new show brings the editor back to its compact form
             // and would undo an earlier opening.
             nedittarif->show();
             nedittarif->mehrdatenClick();
             return nedittarif;
         }},
        {"log viewer", [this]() -> QWidget* { return protokolldialog; }},
        {"modem dialog", [this]() -> QWidget* { return modemsetup; }},
    };
    Tauswertungsdialog auswertung(*anwendung, 1996);
    // The year's figures have to be read before the window is examined, or it would be checked in
    // a half-filled state.
    gelesenabwarten(auswertung);
    Tvergleichsdialog vergleich(*anwendung, "März 96", monatsdatenlesen(maerz96));
    fenster.push_back({"analysis", [&]() -> QWidget* { return &auswertung; }});
    fenster.push_back({"comparison", [&]() -> QWidget* { return &vergleich; }});
    anwendung->wochendauersetzen("5:30");
    Twochenkarte wochenkarte(*anwendung);
    // The reference captures point to locals of this test, which is fine because the functions are
    // called only in the loop below.
    fenster.push_back({"week map", [&]() -> QWidget* { return &wochenkarte; }});

    for (const auto& [titel, holen] : fenster) {
        QWidget* w = holen();
        w->show();
        QCoreApplication::processEvents();
        int gepruefte = 0;
        for (QWidget* kind : w->findChildren<QWidget*>()) {
            // findChildren also finds the contents of dialogs that are children of this window, so
            // these are dropped by their window(). isVisibleTo asks for visibility relative to w,
            // and the TabFocus bit is also set in StrongFocus and WheelFocus.
            if (kind->window() != w || !kind->isVisibleTo(w) || !(kind->focusPolicy() & Qt::TabFocus))
                continue;
            // Counted so that a filter that lets nothing through cannot make the test pass.
            ++gepruefte;
            const QString n = name(zugang(kind));
            EXPECT_FALSE(n.trimmed().isEmpty()) << titel << ": " << kind->objectName().toStdString() << " ("
                                                << kind->metaObject()->className() << " in "
                                                << kind->parent()->metaObject()->className() << ")";
            // A table is left with one Tab, the arrows move inside it.
            if (auto* ansicht = qobject_cast<QAbstractItemView*>(kind)) {
                // With Tab navigation on, an item view would use Tab for its cells and hold the
                // keyboard user inside.
                EXPECT_FALSE(ansicht->tabKeyNavigation()) << titel << ": " << kind->objectName().toStdString();
            }
        }
        EXPECT_GE(gepruefte, 3) << titel;
        durchlaufen(zugang(w), [&](QAccessibleInterface* i) {
            // '@' marks the line breaks in hint texts. A reader would speak it, so neither name
            // nor description may hold one.
            for (QAccessible::Text art : {QAccessible::Name, QAccessible::Description})
                EXPECT_FALSE(i->text(art).contains(u'@'))
                    << titel << ": " << i->text(art).toStdString() << " (role " << i->role() << ")";
        });
        // The main window stays open behind the others. Hiding the rest matters for the editor,
        // which comes twice and has to start compact the second time.
        if (w != form.get())
            w->hide();
    }
}

// Compares the title on screen with the one spoken. The two are equal while idle and differ during
// a call.
TEST_F(Zugang, WindowsAreFramesOrDialogsNamedByTheirTitles)
{
    starten();
    EXPECT_EQ(zugang(form.get())->role(), QAccessible::Window);
    EXPECT_EQ(name(zugang(form.get())), form->windowTitle());
    EXPECT_EQ(zugang(nedittarif)->role(), QAccessible::Dialog);
    // During a call the title's duration is said in words, its amount with a comma.
    zellewaehlen(city, freizeit);
    form->StartClick();
    // 78 seconds make 1:18 and are still within the first unit, hence one amount of 0.12.
    ticken(78);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("1:18 · 0.12 DM – Kostometer  V2.1"));
    EXPECT_EQ(name(zugang(form.get())), QString::fromUtf8("1 Minute 18 Sekunden, 0,12 DM – Kostometer  V2.1"));
}

// Each control is found by its object name. Rows 1 to 8 are spoken as numbered times, rows 9 and
// 10 as Standard 1 and Standard 2, so "erste9" must not be read as a ninth time.
TEST_F(Zugang, FieldsAndButtonsOfTheNumberEditorSayWhatTheyAre)
{
    bauen();
    const std::pair<const char*, const char*> faelle[] = {
        {"beginn1", "1. Zeit, Beginn"},
        {"ende8", "8. Zeit, Ende"},
        {"takt3", "3. Zeit, Dauer einer Einheit in Sekunden"},
        {"erste9", "Standard 1, erste Einheit in Pfennig"},
        {"folgende9", "Standard 1, folgende Einheit in Pfennig"},
        {"folgende10", "Standard 2, folgende Einheit in Pfennig"},
        {"fw2", "2. Zeit, nur an Feiertagen und Wochenende"},
        {"fw10", "Standard 2, nur an Feiertagen und Wochenende"},
        {"teuro2", "Voreinstellung Euro2"},
        {"twelt3", "Voreinstellung Welt3"},
        {"t019046", "Voreinstellung 0190-4 und -6"},
    };
    for (const auto& [objekt, erwartet] : faelle) {
        auto* w = nedittarif->findChild<QWidget*>(objekt);
        ASSERT_NE(w, nullptr) << objekt;
        EXPECT_EQ(name(zugang(w)), QString::fromUtf8(erwartet)) << objekt;
    }
}

// Goes through the editor's states in order: compact, opened by an accelerator, and compact again
// after a new show. Each state is checked by the widgets seen below the compact height and partly
// by the invisible state in the tree.
TEST_F(Zugang, TheCollapsedEditorHidesItsLowerPartFromTabAndTree)
{
    bauen();
    nedittarif->show();
    QCoreApplication::processEvents();
    // Counts direct children that start at or below the compact height. isVisible is false for all
    // of them while the window itself is hidden, so the count means something only after show().
    auto sichtbareunten = [this] {
        int n = 0;
        for (QWidget* w : nedittarif->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w->y() >= Tnedittarif::kompakthoehe)
                ++n;
        return n;
    };
    EXPECT_EQ(sichtbareunten(), 0);
    EXPECT_TRUE(zugang(editorfeld(nedittarif, "beginn1"))->state().invisible);
    // Tab from the first field never lands below the compact height.
    QWidget* w = editorfeld(nedittarif, "etelefonnummer");
    // The focus chain is a ring, so forty steps need no check for an end. Widgets hidden, without
    // Tab focus or in another window are passed over, as Tab would do.
    for (int i = 0; i < 40; ++i, w = w->nextInFocusChain()) {
        if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && w->window() == nedittarif) {
            // mapTo gives the position within the editor, also for a field that sits inside a
            // group box and whose own y() counts from there.
            EXPECT_LT(w->mapTo(nedittarif, QPoint(0, 0)).y(), Tnedittarif::kompakthoehe) << w->objectName().toStdString();
        }
    }
    // A row's accelerator opens the rows and goes to the row.
    nedittarif->activateWindow();
    // Sets Qt's active window directly, without waiting for a window manager, so that a focus
    // widget exists to send the key to.
    QApplication::setActiveWindow(nedittarif);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    EXPECT_GT(sichtbareunten(), 40);
    // Alt+E belongs to the check box of row 4, which was hidden when the key was pressed. The rows
    // therefore have to open before the focus can go there.
    EXPECT_EQ(QApplication::focusWidget(), nedittarif->findChild<QWidget*>("fw4"));
    EXPECT_FALSE(zugang(editorfeld(nedittarif, "beginn1"))->state().invisible);
    // Shown again, it starts compact with the lower part hidden.
    nedittarif->hide();
    nedittarif->show();
    EXPECT_EQ(sichtbareunten(), 0);
}

// Checks the table in its own coordinates against the grid's. Band and zone have to come from the
// header cells, and the cell's name gives just the amount and whether it applies now.
TEST_F(Zugang, TheGridHasTheZonesAndBandsAsHeadersAndNamesEachAmount)
{
    starten();
    // 330 seconds. City in Freizeit has 150 s a unit, so three units are begun: 3 * 0,12 = 0,36
    // DM, the amount expected below.
    dauersetzen("5:30");
    QAccessibleTableInterface* tabelle = zugang(tarife())->tableInterface();
    ASSERT_NE(tabelle, nullptr);
    // The zones' row is the header; a row per band begins with the band, then the zones.
    EXPECT_EQ(tabelle->rowCount(), 7);
    EXPECT_EQ(tabelle->columnCount(), 8);
    EXPECT_EQ(tabelle->cellAt(0, 0), zelle(0, normal95));
    // Table row 2, column 4 is grid row 3, column 5: the header row is not counted and grid column
    // 1 is left out.
    EXPECT_EQ(tabelle->cellAt(2, 4), zelle(city, freizeit));
    // Child numbers, unlike table coordinates, follow the whole grid with its header and all 9
    // columns: 3 * 9 + 5 = 32.
    EXPECT_EQ(zugang(tarife())->indexOfChild(zelle(city, freizeit)), freizeit * 9 + city);
    EXPECT_EQ(zelle(city, 0)->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(zelle(city, freizeit)->tableCellInterface()->rowIndex(), 2);
    EXPECT_EQ(zelle(city, freizeit)->tableCellInterface()->columnIndex(), 4);
    EXPECT_EQ(tabelle->columnDescription(0), "Tarifzeit");
    const std::pair<int, const char*> zonen[] = {{ort, "Ort"}, {3, "Nah"}, {fern95, "Fern (bis 95)"},
                                                 {city, "City"}, {6, "R50"}, {7, "R200"}, {fern, "Fern"}};
    for (const auto& [spalte, zone] : zonen) {
        // Row 2 stands for any band here, since the zone header is the same for the whole column.
        const QList<QAccessibleInterface*> koepfe = zelle(spalte, 2)->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(koepfe.size(), 1) << zone;
        EXPECT_EQ(name(koepfe[0]), QString::fromUtf8(zone));
        EXPECT_EQ(tabelle->columnDescription(spalte - 1), QString::fromUtf8(zone));
    }
    // Monday 10:00: the bands in force are Normal (bis 95) and Vormittagstarif.
    const std::pair<int, const char*> baender[] = {{normal95, "Normal (bis 95), gilt jetzt"},
                                                   {freizeit, "Freizeittarif"},
                                                   {vormittag, "Vormittagstarif, gilt jetzt"}};
    // The band's own header carries "gilt jetzt", so a reader moving along a column hears with the
    // new row whether it is in force.
    for (const auto& [zeile, band] : baender) {
        const QList<QAccessibleInterface*> koepfe = zelle(city, zeile)->tableCellInterface()->rowHeaderCells();
        ASSERT_EQ(koepfe.size(), 1) << band;
        EXPECT_EQ(name(koepfe[0]), QString::fromUtf8(band));
        EXPECT_EQ(tabelle->rowDescription(zeile - 1), QString::fromUtf8(band));
    }
    // A cell says its own part; band and zone come from its headers, not again with it.
    const std::tuple<int, int, const char*> zellen[] = {
        {city, freizeit, "0,36 DM"},
        {fern, vormittag, "3,48 DM, gilt jetzt"},
        {ort, normal95, "0,23 DM, gilt jetzt"},
        {city, normal95, "kein Tarif, gilt jetzt"},
        {fern95, 2, "1,84 DM"},
        {1, vormittag, "gilt jetzt"},
        {1, freizeit, "gilt nicht"},
    };
    // The samples cover an amount, an amount in force, a zone without a tariff in that band, and
    // grid column 1, which has a state but no amount.
    for (const auto& [spalte, zeile, erwartet] : zellen)
        EXPECT_EQ(name(zelle(spalte, zeile)), QString::fromUtf8(erwartet));
    // The names follow the duration.
    dauersetzen("0:00");
    // A duration of zero begins no unit, so the amount is 0,00 DM and not one unit.
    EXPECT_EQ(name(zelle(city, freizeit)), QStringLiteral("0,00 DM"));
}

// First the focus must land on a cell and not on the grid as a whole. Then a name change is
// expected only when the selected cell's amount really changes.
TEST_F(Zugang, FocusInTheGridIsOnTheSelectedCellAndItsNewAmountIsTold)
{
    starten();
    aktivieren();
    dauersetzen("5:30");
    zellewaehlen(city, freizeit);
    // The focus is put elsewhere first, so that moving it to the grid is a real change and sends
    // events.
    c<QLineEdit>("dauer")->setFocus();
    QCoreApplication::processEvents();
    ereignisse().clear();
    tarife()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // The last focus event counts, as it is where a reader ends up, even if the grid itself was
    // reported before its cell.
    QAccessibleInterface* zuletzt = nullptr;
    for (const Tereignis& e : ereignisse())
        if (e.art == QAccessible::Focus)
            zuletzt = e.ziel;
    ASSERT_NE(zuletzt, nullptr);
    EXPECT_EQ(zuletzt->role(), QAccessible::Cell);
    EXPECT_EQ(name(zuletzt), QStringLiteral("0,36 DM"));

    ereignisse().clear();
    // 360 s at 150 s a unit are 2.4 units, charged as three like 5:30 before, so the amount stays
    // at 0,36 DM.
    dauersetzen("6:00");
    std::vector<QString> namen;
    for (const Tereignis& e : ereignisse())
        if (e.art == QAccessible::NameChanged && e.ziel && e.ziel->role() == QAccessible::Cell)
            namen.push_back(name(e.ziel));
    EXPECT_TRUE(namen.empty()) << "6:00 is still three units: nothing changed, nothing told";
    // 460 s are a little over three units, so the fourth begins: 4 * 0,12 = 0,48 DM. The list was
    // not cleared after 6:00, so the loop below covers both changes of duration.
    dauersetzen("7:40");
    namen.clear();
    for (const Tereignis& e : ereignisse())
        if (e.art == QAccessible::NameChanged && e.ziel && e.ziel->role() == QAccessible::Cell)
            namen.push_back(name(e.ziel));
    // Exactly one message: amounts in other cells change as well, such as City in Vormittag from
    // four units to six, but only the selected cell speaks.
    EXPECT_EQ(namen, std::vector<QString>{QStringLiteral("0,48 DM")});
}

// Looks at the cost field first at rest, for role, label and state, then through a call, for one
// message per unit in both text and value events.
TEST_F(Zugang, TheCostIsAReadOnlyTextLabelledAndAnnouncedOncePerUnit)
{
    uhr.setzen({1996, 3, 4, 19, 0, 0, 0});  // Freizeit in force: the call goes by its units
    starten();
    zellewaehlen(city, freizeit);  // 150 s a unit
    auto* feld = c<QLabel>("kostenfeld");
    QAccessibleInterface* kosten = zugang(feld);
    ASSERT_NE(kosten, nullptr);
    EXPECT_EQ(kosten->role(), QAccessible::EditableText);
    EXPECT_EQ(name(kosten), QStringLiteral("Kosten"));
    EXPECT_TRUE(kosten->state().readOnly);
    EXPECT_FALSE(kosten->state().editable);
    // The visible label ends in a colon and the field's own name does not. The relation ties the
    // two together.
    bool beschriftet = false;
    for (const auto& [wer, wie] : kosten->relations(QAccessible::Label))
        beschriftet = beschriftet || name(wer) == QStringLiteral("Kosten:");
    EXPECT_TRUE(beschriftet);

    ereignisse().clear();
    form->StartClick();
    // Ticked second by second, so that an announcement repeated within a unit would show up in the
    // list.
    for (int s = 0; s < 310; ++s)
        ticken(1);
    EXPECT_EQ(dauer(), "5:10");
    // Units begin at 0, 150 and 300 s, so 310 s give three amounts, the first of them at the
    // start. The 307 other seconds add nothing.
    EXPECT_EQ(kostenmeldungen(),
              (std::vector<QString>{QStringLiteral("0,12 DM"), QStringLiteral("0,24 DM"), QStringLiteral("0,36 DM")}));
    EXPECT_EQ(kosten->textInterface()->text(0, kosten->textInterface()->characterCount()), QStringLiteral("0,36 DM"));
    EXPECT_EQ(kosten->text(QAccessible::Value), QStringLiteral("0,36 DM"));
    EXPECT_DOUBLE_EQ(kosten->valueInterface()->currentValue().toDouble(), 0.36);
    // Each comparison adds 0 or 1. Value changes are counted apart from text updates because both
    // are sent and each must come once per unit.
    long wertaenderungen = 0;
    for (const Tereignis& e : ereignisse())
        wertaenderungen += e.art == QAccessible::ValueChanged && e.ziel == kosten;
    EXPECT_EQ(wertaenderungen, 3);
}

// Follows the modem's carrier from none to present and back, twice over in part, and checks that
// lamp, duration field and check box answer with the state of the moment.
TEST_F(Zugang, GaugeLampAndDurationSayTheirState)
{
    starten();
    ueberwachen();
    zellewaehlen(city, freizeit);
    dauersetzen("5:30");
    QAccessibleInterface* zeiger = zugang(c<QProgressBar>("verbleibend"));
    EXPECT_EQ(name(zeiger), QStringLiteral("Anteil der laufenden Einheit"));
    // 330 s are two full units of 150 s and 30 s of the third, a fifth of it. The gauge counts
    // this as 200, the accessible value as 20 of 100.
    ASSERT_EQ(gauge(), 200);
    EXPECT_DOUBLE_EQ(zeiger->valueInterface()->currentValue().toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(zeiger->valueInterface()->maximumValue().toDouble(), 100.0);
    EXPECT_EQ(zeiger->text(QAccessible::Value), QStringLiteral("20 %"));

    QAccessibleInterface* dauerfeld = zugang(c<QLineEdit>("dauer"));
    QAccessibleInterface* gruen = zugang(c<QLabel>("modemgreen"));
    EXPECT_EQ(name(dauerfeld), QString::fromUtf8("Gesprächsdauer"));
    EXPECT_TRUE(dauerfeld->state().editable);
    EXPECT_EQ(name(gruen), QString::fromUtf8("Modemlampe grün: keine Verbindung"));

    // The carrier alone starts nothing; the next tick notices it and begins the call, so ticken(1)
    // has to follow.
    traegersetzen(true);
    ticken(1);
    ASSERT_TRUE(laeuft());
    // While a call runs the clock fills the field, so it must be reported as read only and no
    // longer editable.
    EXPECT_FALSE(dauerfeld->state().editable);
    EXPECT_TRUE(dauerfeld->state().readOnly);
    EXPECT_EQ(dauerfeld->textInterface()->text(0, 4), QStringLiteral("0:00"));
    EXPECT_EQ(name(zugang(c<QLabel>("modemred"))), QStringLiteral("Modemlampe rot: Verbindung"));
    // The interface kept from before now gives the red lamp's text: both lamps say the common
    // state, so it does not matter which one a reader is on.
    EXPECT_EQ(name(gruen), QStringLiteral("Modemlampe rot: Verbindung"));

    traegersetzen(false);
    ticken(1);
    ASSERT_FALSE(laeuft());
    EXPECT_TRUE(dauerfeld->state().editable);
    EXPECT_EQ(name(gruen), QString::fromUtf8("Modemlampe grün: keine Verbindung"));
    // The check box that switches the watch is "überwachen", not the lamp's label; it says
    // the lamp's state.
    QAccessibleInterface* schalter = zugang(c<QCheckBox>("modemueberwachung"));
    // A label relation would make the reader speak the lamp's text as the name of the switch. The
    // state comes as the description instead.
    EXPECT_TRUE(schalter->relations(QAccessible::Label).isEmpty());
    EXPECT_EQ(name(schalter), QString::fromUtf8("überwachen"));
    EXPECT_EQ(schalter->text(QAccessible::Description), QStringLiteral("keine Verbindung"));
    traegersetzen(true);
    ticken(1);
    EXPECT_EQ(schalter->text(QAccessible::Description), QStringLiteral("Verbindung besteht"));
}

TEST_F(Zugang, ShiftF10OpensTheContextMenu)
{
    starten();
    aktivieren();
    c<QToolButton>("Start")->setFocus();
    QCoreApplication::processEvents();
    // Checked beforehand, as an open menu would make the test pass without the key.
    ASSERT_FALSE(form->kontextmenue()->isVisible());
    QTest::keyClick(c<QToolButton>("Start"), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(form->kontextmenue()->isVisible());
    // An open popup keeps taking the keyboard, so it is closed before the test ends.
    form->kontextmenue()->close();
}

// Three parts: the empty log with its hint, the filled log cell by cell, and the year's chart,
// which has no readable parts and must say its figures in its description.
TEST_F(Zugang, TheLogIsReadByColumnAndTheChartByItsTotals)
{
    bauen();
    protokolldialog->show();
    auto* liste = protokolldialog->findChild<QTableView*>("protokollliste");
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(name(zugang(liste)), QString::fromUtf8("Protokolleinträge"));
    EXPECT_TRUE(zugang(liste)->text(QAccessible::Description).contains("Es wurde noch kein Gespräch protokolliert"));
    protokolldialog->hide();

    // Written while the dialog is hidden; showing it again reads the file, and the hint about an
    // empty log goes away.
    dateischreiben(monatsdatei(), maerz96);
    protokolldialog->show();
    EXPECT_TRUE(zugang(liste)->text(QAccessible::Description).isEmpty());
    // A table: each line read cell by cell under its column's heading.
    QAccessibleTableInterface* tabelle = zugang(liste)->tableInterface();
    ASSERT_NE(tabelle, nullptr);
    ASSERT_GE(tabelle->rowCount(), 1);
    ASSERT_EQ(tabelle->columnCount(), 7);
    const QStringList koepfe = {"Datum(Ende)", "Beginn", "Ende", "Dauer", "Kosten", "Gesamt", "Eintrag"};
    // The file's "0.46" is spoken as "0,46 DM", and the Latin-1 byte in the date has become a
    // proper umlaut.
    const QStringList zellen = {QString::fromUtf8("04.Mär.1996"), "10:00:00", "10:01:01", "00:01:01", "0,46 DM", "0,46 DM",
                                "Oma (030 1234)"};
    for (int spalte = 0; spalte < 7; ++spalte) {
        QAccessibleInterface* zelle = tabelle->cellAt(0, spalte);
        ASSERT_NE(zelle, nullptr) << spalte;
        EXPECT_EQ(name(zelle), zellen[spalte]) << spalte;
        // Qt's own table view makes these header cells for the caller, so the struct frees them at
        // the end of each round.
        const Tkoepfe kopf{zelle->tableCellInterface()->columnHeaderCells()};
        ASSERT_EQ(kopf.liste.size(), 1) << spalte;
        EXPECT_EQ(name(kopf.liste[0]), koepfe[spalte]) << spalte;
    }
    protokolldialog->hide();

    // 1000 pfennig are the 10,00 DM the description names as the limit.
    anwendung->grenzesetzen(Tbetrag::pfennig(1000));
    Tauswertungsdialog auswertung(*anwendung, 1996);
    gelesenabwarten(auswertung);
    auto* diagramm = auswertung.findChild<QChartView*>("diagramm");
    QAccessibleInterface* bild = zugang(diagramm);
    EXPECT_EQ(bild->role(), QAccessible::Chart);
    // The chart's axes and bars stay out of the tree, so a reader gets one object with name and
    // description.
    EXPECT_EQ(bild->childCount(), 0);
    EXPECT_EQ(name(bild), QStringLiteral("Kosten je Monat 1996 (DM)"));
    const QString text = bild->text(QAccessible::Description);
    // March holds both calls, 0.46 + 0.24. Months without a log, like January, are still named
    // with 0,00 DM.
    EXPECT_TRUE(text.contains(QString::fromUtf8("Mär: 0,70 DM"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Jan: 0,00 DM"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Grenze 10,00 DM"))) << text.toStdString();
}

// Qt names a list box on Linux by its value; its label is what says what it is.
TEST_F(Zugang, ListBoxesAreLabelledByTheirRole)
{
    bauen();
    const std::pair<QWidget*, const char*> faelle[] = {
        {modemsetup->findChild<QComboBox*>("geraetwahl"), "Weiteres serielles Gerät"},
        {modemsetup->findChild<QComboBox*>("netzwahl"), "Netzwerkverbindung"},
        {c<QComboBox>("Telefonnummer"), "Telefonbuch"},
    };
    for (const auto& [liste, erwartet] : faelle) {
        ASSERT_NE(liste, nullptr) << erwartet;
        QStringList beschriftungen;
        for (const auto& [wer, wie] : zugang(liste)->relations(QAccessible::Label))
            beschriftungen << name(wer);
        // Exactly one label is expected: a second one would be read out as well.
        EXPECT_EQ(beschriftungen, QStringList{QString::fromUtf8(erwartet)});
    }
}

// Compares the whole list of announcements for a call, so a missing, repeated or misplaced one
// fails. Afterwards it checks that the gauge's many changes were not delivered.
TEST_F(Zugang, TheCallIsToldAtItsStartAtEachNewCostAndAtItsEndWhileTheGaugeIsSilent)
{
    starten();
    zellewaehlen(city, freizeit);  // 150 s a unit
    ereignisse().clear();
    QTest::mouseClick(c<QToolButton>("Start"), Qt::LeftButton);
    for (int s = 0; s < 310; ++s)
        ticken(1);
    QTest::mouseClick(c<QToolButton>("Ende"), Qt::LeftButton);
    // Monday 10:00, charged by the band in force: Vormittag, 90 s a unit.
    EXPECT_EQ(ansagen(), (std::vector<QString>{QString::fromUtf8("Gespräch gestartet"), "0,12 DM", "0,24 DM", "0,36 DM",
                                              "0,48 DM",
                                              QString::fromUtf8("Gespräch beendet, 5 Minuten 10 Sekunden, 0,48 DM")}));
    // The gauge moved every second, and the bridge sent none of it; its value stays readable.
    QAccessibleInterface* zeiger = zugang(c<QProgressBar>("verbleibend"));
    // bewegt proves that the gauge did change; without it a count of no delivered events would say
    // nothing.
    long gemeldet = 0, bewegt = 0;
    for (const Tereignis& e : ereignisse())
        if (e.art == QAccessible::ValueChanged && e.ziel == zeiger) {
            ++bewegt;
            gemeldet += e.zugestellt;
        }
    EXPECT_GT(bewegt, 100);
    EXPECT_EQ(gemeldet, 0);
    // The recorder found no value interface during the events, yet one is there now. The gauge
    // thus stays silent by itself but answers when asked.
    ASSERT_NE(zeiger->valueInterface(), nullptr);
    // 310 s are three units of 90 s and 40 s more, and 40 / 90 is 44.4 percent.
    EXPECT_DOUBLE_EQ(zeiger->valueInterface()->currentValue().toDouble(), 44.4) << "40 s of the unit's 90";
    // Nothing is told when no one listens.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    ereignisse().clear();
    form->StartClick();
    form->EndeClick();
    EXPECT_TRUE(ansagen().empty());
}

// Both clicks change the meter's state while the focus stays where it was, so without an
// announcement a reader would have nothing to say.
TEST_F(Zugang, ActionsThatChangeNoFocusAreTold)
{
    buchanlegen({bucheintrag("030 1234", "Oma", vorgabe(1))});
    starten();
    aktivieren();
    waehlen("Oma");
    ereignisse().clear();
    c<QToolButton>("auswahlweg")->click();
    nedittarif->show();
    QTest::mouseClick(nedittarif->findChild<QPushButton*>("tcity"), Qt::LeftButton);
    EXPECT_EQ(ansagen(), (std::vector<QString>{QString::fromUtf8("Telefonbuchauswahl entfernt, das Kostenraster gilt"),
                                              QString::fromUtf8("Voreinstellung City übernommen")}));
}

// Checks plain, hidden and password fields. Hidden fields keep sending events when they are
// filled, but offer no text interface at that time, so the bridge drops them.
TEST_F(Zugang, EveryLineEditReadsItsWholeTextAndHiddenOnesSendNoTextEvents)
{
    starten();
    nedittarif->show();
    nedittarif->mehrdatenClick();
    auto* bemerkung = editorfeld(nedittarif, "ebemerkung");
    auto* beginn = editorfeld(nedittarif, "beginn1");
    bemerkung->setText("Oma");
    beginn->setText("05:00");
    for (auto* feld : {bemerkung, beginn, c<QLineEdit>("dauer")}) {
        QAccessibleTextInterface* text = zugang(feld)->textInterface();
        ASSERT_NE(text, nullptr) << feld->objectName().toStdString();
        int anfang = -1, ende = -1;
        // Asks for the run of equal format around position 1 and gets its two ends. For "Oma" they
        // are 0 and 3, so a reader takes the text in one piece.
        text->attributes(1, &anfang, &ende);
        EXPECT_EQ(std::make_pair(anfang, ende), std::make_pair(0, int(feld->text().size())))
            << "one run over the whole text: " << feld->objectName().toStdString();
        EXPECT_EQ(text->text(0, text->characterCount()), feld->text());
    }
    nedittarif->hide();

    // Filled again while it is hidden: the text events go nowhere.
    ereignisse().clear();
    const Tbucheintrag oma = bucheintrag("030 1234", "Oma", vorgabe(1));
    nedittarif->eintragzeigen(oma);
    long texte = 0, zugestellt = 0;
    for (const Tereignis& e : ereignisse())
        if (e.art == QAccessible::TextUpdated || e.art == QAccessible::TextCaretMoved) {
            ++texte;
            zugestellt += e.zugestellt;
        }
    // Guards the next check: many events have to come before it means something that none got
    // through.
    EXPECT_GT(texte, 20);
    EXPECT_EQ(zugestellt, 0);
    // Shown, it reads what it was given.
    nedittarif->show();
    EXPECT_EQ(zugang(bemerkung)->textInterface()->text(0, 3), "Oma");
    // Passwords and other edits of Qt's own dialogs get the same interface.
    QLineEdit geheim;
    geheim.setEchoMode(QLineEdit::Password);
    geheim.setText("abc");
    geheim.show();
    EXPECT_TRUE(zugang(&geheim)->state().passwordEdit);
    // The text interface must give the masked characters, not what was typed.
    EXPECT_NE(zugang(&geheim)->textInterface()->text(0, 3), "abc");
}

// Orca takes a caret event before the focus for a silent move of the focus: a field reached
// by Tab is told first, then its text is selected.
TEST_F(Zugang, AFieldReachedByTabIsToldBeforeItsTextIsSelected)
{
    bauen();
    nedittarif->show();
    QApplication::setActiveWindow(nedittarif);
    auto* nummer = editorfeld(nedittarif, "etelefonnummer");
    auto* bemerkung = editorfeld(nedittarif, "ebemerkung");
    bemerkung->setText("Oma");
    // Starts from the field just before in Tab order, and the events of this step are cleared so
    // that only the Tab's remain.
    nummer->setFocus();
    QCoreApplication::processEvents();
    ereignisse().clear();
    QTest::keyClick(nummer, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), bemerkung);
    EXPECT_EQ(bemerkung->selectedText(), "Oma") << "Tab still selects the text";
    QAccessibleInterface* feld = zugang(bemerkung);
    // Positions in the event list, with -1 for not seen. Only the first event of each kind counts,
    // since the order of the first ones decides what a reader does.
    long fokus = -1, auswahl = -1;
    for (size_t i = 0; i < ereignisse().size(); ++i) {
        const Tereignis& e = ereignisse()[i];
        if (e.ziel != feld)
            continue;
        if (e.art == QAccessible::Focus && fokus < 0)
            fokus = long(i);
        if ((e.art == QAccessible::TextSelectionChanged || e.art == QAccessible::TextCaretMoved) && auswahl < 0)
            auswahl = long(i);
    }
    ASSERT_GE(fokus, 0);
    ASSERT_GE(auswahl, 0);
    EXPECT_LT(fokus, auswahl);
}

// Every drop-down list says what it is by its label and its current text as its value.
TEST_F(Zugang, DropDownListsSayTheirLabelAndTheirCurrentText)
{
    buchanlegen({bucheintrag("030 1234", "Oma", vorgabe(1))});
    starten();
    waehlen("Oma");
    // Gives the log dialog a month to list, as each list below must have a current text.
    dateischreiben(monatsdatei(), maerz96);
    protokolldialog->show();
    anwendung->wochendauersetzen("5:30");
    Twochenkarte wochenkarte(*anwendung);
    Tauswertungsdialog auswertung(*anwendung, 1996);
    Tvergleichsdialog vergleich(*anwendung, "März 96", monatsdatenlesen(maerz96));
    // A null value means that the expected text is not fixed here; the list's own current text is
    // then used.
    const std::tuple<QComboBox*, const char*, const char*> faelle[] = {
        {c<QComboBox>("Telefonnummer"), "Telefonbuch", "Oma"},
        {wochenkarte.findChild<QComboBox*>("ziel"), "Ziel:", nullptr},
        {protokolldialog->findChild<QComboBox*>("protokolle"), "Monat", nullptr},
        {auswertung.findChild<QComboBox*>("jahre"), "Jahr:", "1996"},
        {vergleich.findChild<QComboBox*>("tarifwahl"), "Tarif:", nullptr},
        {modemsetup->findChild<QComboBox*>("geraetwahl"), "Weiteres serielles Gerät", "kein weiteres Gerät"},
    };
    for (const auto& [liste, beschriftung, wert] : faelle) {
        ASSERT_NE(liste, nullptr) << beschriftung;
        QAccessibleInterface* i = zugang(liste);
        const QString jetzt = wert ? QString::fromUtf8(wert) : liste->currentText();
        // Keeps the checks below from comparing one empty text with another.
        ASSERT_FALSE(jetzt.isEmpty()) << beschriftung;
        EXPECT_EQ(i->role(), QAccessible::ComboBox);
        QStringList beschriftungen;
        for (const auto& [wer, wie] : i->relations(QAccessible::Label))
            beschriftungen << name(wer).remove(u'&');
        EXPECT_EQ(beschriftungen, QStringList{QString::fromUtf8(beschriftung).remove(u'&')});
        // With a choice made, both name and value are the current text; what the list is for comes
        // from the label relation alone.
        EXPECT_EQ(name(i), jetzt) << beschriftung;
        EXPECT_EQ(i->text(QAccessible::Value), jetzt) << beschriftung;
        ASSERT_NE(i->textInterface(), nullptr) << beschriftung;
        EXPECT_EQ(i->textInterface()->text(0, i->textInterface()->characterCount()), jetzt) << beschriftung;
        EXPECT_EQ(i->childCount(), 1) << "the popup list: " << beschriftung;
    }
    // No choice: the list is named by its label alone.
    waehlen(0);
    EXPECT_EQ(name(zugang(c<QComboBox>("Telefonnummer"))), "Telefonbuch");
    protokolldialog->hide();
}

// The map draws its own cells, so the whole table is checked: size, headers, child numbers, hit
// test, selection and the focus events of the arrow keys.
TEST_F(Zugang, TheWeekMapIsAFrameWithATableOfDaysAndHalfHours)
{
    bauen();
    anwendung->wochendauersetzen("5:30");
    Twochenkarte wochenkarte(*anwendung);
    wochenkarte.show();
    QApplication::setActiveWindow(&wochenkarte);
    QAccessibleInterface* fenster = zugang(&wochenkarte);
    EXPECT_EQ(fenster->role(), QAccessible::Window);
    EXPECT_EQ(name(fenster), "Wann ist es billig?");

    Tkartenfeld* karte = wochenkarte.kartenfeld();
    // The cursor starts at the present half hour: Monday 10:00.
    EXPECT_EQ(karte->gewaehlt(), (Tkartenfeld::Tplatz{0, 20}));
    QAccessibleInterface* tabelle = zugang(karte);
    ASSERT_EQ(tabelle->role(), QAccessible::Table);
    QAccessibleTableInterface* t = tabelle->tableInterface();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rowCount(), 48);
    EXPECT_EQ(t->columnCount(), 8) << "the times, then the seven days";
    EXPECT_EQ(t->columnDescription(1), "Mo 04.03.");
    EXPECT_EQ(t->rowDescription(21), "10:30");
    // A row read whole starts with its time, which the cursor does not stand on.
    EXPECT_EQ(name(t->cellAt(21, 0)), "10:30");
    EXPECT_FALSE(t->cellAt(21, 0)->state().focusable);
    QAccessibleInterface* zelle = t->cellAt(20, 1);
    ASSERT_NE(zelle, nullptr);
    // 330 s at 90 s a unit begin four units: 4 * 0,12 = 0,48 DM. The cell also says that it is the
    // present half hour.
    EXPECT_EQ(name(zelle), "0,48 DM, jetzt");
    EXPECT_TRUE(zelle->state().selected);
    // Eight columns a row with the times in column 0, so Monday at 10:00 is 20 * 8 + 1 = 161.
    // child() has to be the exact inverse.
    EXPECT_EQ(tabelle->indexOfChild(zelle), 20 * 8 + 1);
    EXPECT_EQ(tabelle->child(20 * 8 + 1), zelle);
    ASSERT_NE(zelle->tableCellInterface(), nullptr);
    // value(0) gives null for an empty list, which name() turns into an empty text, so a missing
    // header fails without a crash.
    EXPECT_EQ(name(zelle->tableCellInterface()->columnHeaderCells().value(0)), "Mo 04.03.");
    EXPECT_EQ(name(zelle->tableCellInterface()->rowHeaderCells().value(0)), "10:00");
    EXPECT_EQ(zelle->parent(), tabelle);
    // The centre of the cell's own rectangle must lead back to the same cell, so rect() and
    // childAt() have to use the same coordinates.
    EXPECT_EQ(tabelle->childAt(zelle->rect().center().x(), zelle->rect().center().y()), zelle);

    // Each move puts the focus on the new cell.
    karte->setFocus();
    QCoreApplication::processEvents();
    ereignisse().clear();
    QTest::keyClick(karte, Qt::Key_Down);
    QTest::keyClick(karte, Qt::Key_Right);
    std::vector<std::pair<int, int>> fokus;
    for (const Tereignis& e : ereignisse())
        if (e.art == QAccessible::Focus && e.ziel && e.ziel->tableCellInterface())
            fokus.emplace_back(e.ziel->tableCellInterface()->rowIndex(), e.ziel->tableCellInterface()->columnIndex());
    // One event per key and no more: Down goes from row 20 to 21, Right from Monday's column 1 to
    // 2.
    EXPECT_EQ(fokus, (std::vector<std::pair<int, int>>{{21, 1}, {21, 2}}));
    EXPECT_TRUE(t->cellAt(21, 2)->state().focused);
    EXPECT_FALSE(t->cellAt(20, 1)->state().focused);
    EXPECT_EQ(tabelle->focusChild(), t->cellAt(21, 2));
}

TEST_F(Zugang, ShiftF10FromThePhoneBookListOpensTheMenuOnItsFirstEntry)
{
    starten();
    aktivieren();
    auto* liste = c<QComboBox>("Telefonnummer");
    liste->setFocus();
    QCoreApplication::processEvents();
    // Sent to the list box itself, which handles many keys of its own; the menu has to open all
    // the same.
    QTest::keyClick(liste, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menue = form->kontextmenue();
    ASSERT_TRUE(menue->isVisible());
    // Opened by key, the menu must already stand on an entry, or a reader would have nothing to
    // say until the first arrow key.
    ASSERT_NE(menue->activeAction(), nullptr);
    EXPECT_EQ(menue->activeAction()->text(), "&Minimieren");
    menue->close();
}

// These hints hold line breaks on screen. The description has to join them into running text, with
// split words made whole.
TEST_F(Zugang, TheEditorsCheckBoxesGroupsAndHintsReadAsOneLine)
{
    bauen();
    auto* fw = nedittarif->findChild<QWidget*>("fw3");
    EXPECT_EQ(zugang(fw)->text(QAccessible::Description), QString::fromUtf8("F/W: Eintrag nur an Feiertagen und Wochenende gültig"));
    EXPECT_EQ(name(zugang(nedittarif->findChild<QWidget*>("vorgaben"))), QString::fromUtf8("Telekom-Gebührenmodell übernehmen"));
    EXPECT_EQ(zugang(c<QWidget>("protokoll"))->text(QAccessible::Description),
              QString::fromUtf8("Sitzungsprotokoll: Eintrag in Protokollliste aufnehmen und zusammenrechnen."));
    EXPECT_EQ(zugang(nedittarif->findChild<QWidget*>("speichern"))->text(QAccessible::Description),
              QString::fromUtf8("Mit diesem Schalter schließen Sie den Dialog und speichern alle Einstellungen. "
                                "(Eingabetaste oder Alt+P)"));
}

TEST(Sprechtext, DurationsInWordsTitlesAndHintsInOneLine)
{
    // Parts that are zero are left out, except that 0:00 still says "0 Sekunden". One takes the
    // singular, minutes are not turned into hours, and a text that is no duration, like "5,5",
    // comes back as it was.
    const std::pair<const char*, const char*> dauern[] = {
        {"1:18", "1 Minute 18 Sekunden"}, {"0:05", "5 Sekunden"},   {"0:00", "0 Sekunden"},
        {"2:01", "2 Minuten 1 Sekunde"},  {"75:00", "75 Minuten"}, {"5,5", "5,5"},
    };
    for (const auto& [text, worte] : dauern)
        EXPECT_EQ(sprechdauer(text), QString::fromUtf8(worte)) << text;
    // The duration becomes words, the middle dot a comma and the decimal point a comma; the rest
    // of the title stays as it is.
    EXPECT_EQ(sprechtitel(QString::fromUtf8("1:18 · 0.48 DM – Kostometer  V2.1")),
              QString::fromUtf8("1 Minute 18 Sekunden, 0,48 DM – Kostometer  V2.1"));
    EXPECT_EQ(sprechtitel(QString::fromUtf8("0:09 – Kostometer  V2.1")), QString::fromUtf8("9 Sekunden – Kostometer  V2.1"));
    EXPECT_EQ(sprechtitel("Kostometer  V2.1"), "Kostometer  V2.1");
    // A hyphen before the mark and a small letter after it is a split word and is joined. Before a
    // capital, as in the next check, the hyphen stays and the mark becomes a space.
    EXPECT_EQ(sprechhinweis("Zielteil-@nehmer anwählen.@(Alt+W)", u'@'), "Zielteilnehmer anwählen. (Alt+W)");
    EXPECT_EQ(sprechhinweis("Tarif-@Zone", u'@'), "Tarif- Zone");
}

TEST(Sprechbetrag, AmountsWithACommaAndTheirUnit)
{
    EXPECT_EQ(sprechbetrag("0.36"), QStringLiteral("0,36 DM"));
    EXPECT_EQ(sprechbetrag("12.00"), QStringLiteral("12,00 DM"));
    // No amount gives an empty text and not a lone "DM".
    EXPECT_EQ(sprechbetrag(""), QString());
}

}  // namespace

namespace {

TEST_F(Zugang, TheCostsWhiteFieldIsFramedInTheFocusColourWhileTheCostHasTheFocus)
{
    starten();
    auto* grund = c<QWidget>("kostengrund");
    // Each call draws the widget anew, so both lambdas show the state of the moment. The corner
    // pixel belongs to the frame.
    const auto rand = [grund] { return grund->grab().toImage().pixelColor(0, 0); };
    // Three pixels in is past the frame even at its thicker, focused width.
    const auto mitte = [grund] { return grund->grab().toImage().pixelColor(3, grund->height() / 2); };
    EXPECT_EQ(rand(), QColor(Qt::black));
    EXPECT_EQ(mitte(), QColor(Qt::white));
    c<QLabel>("kostenfeld")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(rand(), grund->palette().color(QPalette::Highlight));
    // The second pixel from the edge has the focus colour too, so the frame grows inwards to at
    // least two pixels.
    EXPECT_EQ(grund->grab().toImage().pixelColor(1, grund->height() / 2), grund->palette().color(QPalette::Highlight));
    EXPECT_EQ(mitte(), QColor(Qt::white));
    c<QWidget>("dauer")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(rand(), QColor(Qt::black));
    // Without the focus the same pixel is white again: the black frame is one pixel wide.
    EXPECT_EQ(grund->grab().toImage().pixelColor(1, grund->height() / 2), QColor(Qt::white));
}

}  // namespace
