/*
 * Exercises Tmodemsetup through its own widgets, looked up by object name, and through
 * Tmodemwerte, the record that setzwerte() puts into the controls and werte() builds from them.
 * The helpers find controls, change the port alone, or run the dialog modally with a step queued
 * before exec(). The tests then compare what the controls show, what the record says and how the
 * dialog is laid out. Each test builds its own dialog, but within a test the state carries over
 * from step to step.
 */
#include "ui/modemsetup.h"

#include "ui/hint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// Readable QStrings in failure messages.
[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct Textfall {
    const char* name;
    const char* text;
};

// Check boxes, radio buttons and push buttons all pass as QAbstractButton. A widget of another
// kind, such as a line edit, gives a null QString.
QString text(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    return {};
}

// A control of the dialog by its object name.
template <class T>
T* feld(const Tmodemsetup& d, const char* name)
{
    // findChild searches the whole tree below the dialog, so controls inside the group boxes are
    // found too. A missing name, or one of another type than T, is recorded as a failure, but null
    // is still returned.
    auto* w = d.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

QRadioButton* modemanknopf(Tmodemsetup& d, int i)
{
    return d.findChild<QRadioButton*>(QStringLiteral("modeman%1").arg(i));
}

QLineEdit* edit(const Tmodemsetup& d, const char* name) { return feld<QLineEdit>(d, name); }
QCheckBox* kasten(const Tmodemsetup& d, const char* name) { return feld<QCheckBox>(d, name); }
QRadioButton* radio(const Tmodemsetup& d, const char* name) { return feld<QRadioButton>(d, name); }
QSpinBox* wahldelay(const Tmodemsetup& d) { return feld<QSpinBox>(d, "wahldelay"); }

void setzmodeman(Tmodemsetup& d, int port)
{
    // The whole record is read and written back, so the other controls are rewritten with what
    // werte() gives for them. That is not neutral for a long prefix: of 25 characters werte()
    // returns 20, and the edit then shows only those.
    Tmodemwerte w = d.werte();
    w.modeman = port;
    d.setzwerte(w);
}

// Runs the dialog modally; while it is open the step changes values and closes it.
int oeffnen(Tmodemsetup& d, const std::function<void()>& schritt)
{
    // The timer is queued before exec() blocks and fires once the dialog's event loop runs. With d
    // as its context it is dropped if the dialog is destroyed first. The step has to close the
    // dialog, otherwise exec() does not return.
    QTimer::singleShot(0, &d, schritt);
    return d.exec();
}

}  // namespace

TEST(Tmodemsetup, CaptionSizeTextsAndDefaults)
{
    Tmodemsetup d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Modem einstellen"));
    EXPECT_EQ(d.size(), QSize(325, 398));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());

    const Textfall faelle[] = {
        {"modeman", " Modem ist angeschlossen an "},
        {"modeman0", "k&eins"},
        {"modeman1", "&Com 1"},
        {"modeman2", "Co&m 2"},
        {"modeman3", "Com &3"},
        {"modeman4", "Com &4"},
        {"checkonlywinports", "Leit&ungszustand beim Treiber abfragen"},
        {"wahlverfahren", " Wahlverfahren "},
        {"wahlverfahren_ton", "&Tonwahl"},
        {"wahlverfahren_puls", "&Pulswahl"},
        {"wahlverfahren_anders", "a&nders..."},
        {"wahlwiederholung", "&Wahlwiederholung alle"},
        {"sekunden", "Sekunden"},
        {"OKBtn", "&OK"},
        {"CancelBtn", "&Abbrechen"},
    };
    for (const auto& fall : faelle) {
        auto* w = d.findChild<QWidget*>(QString::fromLatin1(fall.name));
        ASSERT_NE(w, nullptr) << fall.name;
        EXPECT_EQ(text(w), QString::fromUtf8(fall.text)) << fall.name;
    }

    // The edits are found through their labels, which also serve as their accelerators.
    const std::pair<QLineEdit*, const char*> beschriftet[] = {
        {edit(d, "dialinit"), "&Initialisierung:"},
        {edit(d, "hangup"), "Auf&legen:"},
        {edit(d, "numberintro"), "&vor der Nummer:"},
        {edit(d, "numberextro"), "nac&h der Nummer:"},
    };
    for (const auto& [edit, erwartet] : beschriftet) {
        QLabel* gefunden = nullptr;
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->buddy() == edit)
                gefunden = l;
        ASSERT_NE(gefunden, nullptr) << erwartet;
        EXPECT_EQ(gefunden->text(), QString::fromUtf8(erwartet));
    }

    QCheckBox* winports = kasten(d, "checkonlywinports");
    // The hint says how each way reads the ports here, not how Windows did.
    EXPECT_TRUE(winports->toolTip().contains("TIOCMGET"));
    EXPECT_TRUE(winports->toolTip().contains("/proc/tty/driver/serial"));
    EXPECT_FALSE(winports->toolTip().contains("Windows"));
    ASSERT_NE(d.findChild<THHint*>(), nullptr);
    EXPECT_EQ(THHint::hinttext(winports).count(u'\n'), 5);

    // Nothing has called setzwerte() yet, so this is the state the constructor leaves. The
    // comparison with Tmodemwerte{} below ties it to the record: a default changed on one side
    // only fails there.
    EXPECT_TRUE(modemanknopf(d, 0)->isChecked());
    EXPECT_TRUE(winports->isChecked());
    EXPECT_TRUE(radio(d, "wahlverfahren_ton")->isChecked());
    EXPECT_FALSE(radio(d, "wahlverfahren_puls")->isChecked() ||
                 radio(d, "wahlverfahren_anders")->isChecked());
    EXPECT_EQ(edit(d, "wahlprefix")->text(), QString());
    EXPECT_EQ(edit(d, "dialinit")->text(), QString());
    EXPECT_EQ(edit(d, "hangup")->text(), QStringLiteral("ath0^m"));
    EXPECT_EQ(edit(d, "numberintro")->text(), QString());
    EXPECT_EQ(edit(d, "numberextro")->text(), QString());
    EXPECT_FALSE(kasten(d, "wahlwiederholung")->isChecked());
    EXPECT_EQ(wahldelay(d)->value(), 30);
    EXPECT_EQ(wahldelay(d)->text(), QStringLiteral("30"));
    EXPECT_EQ(wahldelay(d)->minimum(), 30);
    EXPECT_EQ(wahldelay(d)->maximum(), 1800);
    EXPECT_EQ(wahldelay(d)->singleStep(), 5);
    // The controls' defaults are the record's defaults.
    EXPECT_EQ(d.werte(), Tmodemwerte{});

    d.show();
    EXPECT_TRUE(kasten(d, "wahlwiederholung")->isVisible());
    EXPECT_TRUE(wahldelay(d)->isVisible());
    EXPECT_TRUE(d.findChild<QLabel*>(QStringLiteral("sekunden"))->isVisible());
    EXPECT_TRUE(edit(d, "wahlprefix")->isVisible());
    const QPoint mitte = d.screen()->availableGeometry().center();
    // One pixel of slack, since QRect::center() rounds to whole pixels in both rectangles.
    EXPECT_LE((d.frameGeometry().center() - mitte).manhattanLength(), 1);
}

// Every shown text fits its control, and no two shown controls cover each other.
TEST(Tmodemsetup, ControlsFitAndDoNotOverlap)
{
    Tmodemsetup d;
    d.show();
    // The same dialog is measured twice. In the second pass the box is unticked as well, because
    // the root note shows only while the kernel's list is chosen.
    for (const bool hinweise : {false, true}) {
    SCOPED_TRACE(hinweise ? "with both notes" : "without notes");
    if (hinweise) {
        d.setzhinweise(true, true);
        kasten(d, "checkonlywinports")->setChecked(false);
    }
    // Geometry is relative to the parent, so siblings are compared separately within the dialog
    // and within each of the two group boxes.
    for (QWidget* eltern : {static_cast<QWidget*>(&d), feld<QWidget>(d, "modeman"),
                            feld<QWidget>(d, "wahlverfahren")}) {
        QList<QWidget*> sichtbar;
        for (QWidget* w : eltern->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                sichtbar.append(w);
        for (QWidget* w : sichtbar) {
            EXPECT_TRUE(eltern->rect().contains(w->geometry())) << w->objectName().toStdString();
            // sizeHint() is the width Qt wants for the caption; a narrower control could clip it.
            // Group boxes are measured by their title instead.
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << text(w).toStdString();
            }
            if (auto* g = qobject_cast<QGroupBox*>(w)) {
                EXPECT_GE(g->width(), g->fontMetrics().horizontalAdvance(g->title()) + 16);
            }
        }
        for (qsizetype i = 0; i < sichtbar.size(); ++i)
            for (qsizetype j = i + 1; j < sichtbar.size(); ++j)
                EXPECT_FALSE(sichtbar[i]->geometry().intersects(sichtbar[j]->geometry()))
                    << text(sichtbar[i]).toStdString() << " / " << text(sichtbar[j]).toStdString();
    }
    }
}

// Under the controls the dialog says what keeps the modem from the meter: ModemManager
// on the system bus, with the udev rule that keeps it off, and, while the kernel's list
// is chosen, that this list is root's. The dialog grows by the notes.
TEST(Tmodemsetup, TheNotesSayModemManagerAndTheRootOnlyList)
{
    Tmodemsetup d;
    d.show();
    auto* hinweis = feld<QLabel>(d, "modemhinweis");
    auto* ok = feld<QPushButton>(d, "OKBtn");
    QCheckBox* treiber = kasten(d, "checkonlywinports");
    const int hoehe = d.height();
    const QString mm = QString::fromUtf8("ModemManager läuft");
    const QString root = QString::fromUtf8("darf nur root lesen");
    // The first three flags are the input: ModemManager running, the list refused, the box ticked
    // for asking the driver. The last two are the expected notes. Row three has a refused list but
    // no root note, since the driver is asked instead; row four unticks the box and the note
    // appears.
    const struct { bool mm, verweigert, treiber; bool mmtext, roottext; } faelle[] = {
        {false, false, false, false, false},
        {true, false, true, true, false},
        {false, true, true, false, false},
        {false, true, false, false, true},
        {true, true, false, true, true},
    };
    // One dialog runs through all rows. Row three follows a row with a note, so it also proves
    // that the label is hidden again and the height returns to its start value.
    for (const auto& f : faelle) {
        treiber->setChecked(f.treiber);
        d.setzhinweise(f.mm, f.verweigert);
        SCOPED_TRACE(hinweis->text().toStdString());
        EXPECT_EQ(hinweis->text().contains(mm), f.mmtext);
        EXPECT_EQ(hinweis->text().contains(root), f.roottext);
        EXPECT_EQ(hinweis->isVisible(), f.mmtext || f.roottext);
        if (f.mmtext)
            EXPECT_TRUE(hinweis->text().contains("ID_MM_DEVICE_IGNORE=1") &&
                        hinweis->text().contains("/usr/share/doc/kostometer/examples/udev/"));
        if (hinweis->isVisible()) {
            EXPECT_GT(d.height(), hoehe);
            // heightForWidth() gives the height the text needs when wrapped at the label's width;
            // a lower label would cut off its end.
            EXPECT_GE(hinweis->height(), hinweis->heightForWidth(hinweis->width()));
            EXPECT_GE(ok->y(), hinweis->geometry().bottom());
            EXPECT_LE(ok->geometry().bottom(), d.height());
        } else {
            EXPECT_EQ(d.height(), hoehe);
        }
    }
    // The root note follows the check box.
    d.setzhinweise(false, true);
    // setzhinweise() is not called again: toggling the box alone must show and hide the note, so
    // the dialog has to remember that the list was refused.
    treiber->setChecked(false);
    EXPECT_TRUE(hinweis->isVisible());
    treiber->setChecked(true);
    EXPECT_FALSE(hinweis->isVisible());
}

// Ports run from 0 to 4. A value outside that range checks no button, and werte() then gives 0,
// the same as for a checked first button. The record alone cannot tell the two states apart, so
// the buttons are looked at as well.
TEST(Tmodemsetup, ModemanChecksOneItemOrNone)
{
    Tmodemsetup d;
    setzmodeman(d, 3);
    EXPECT_EQ(d.werte().modeman, 3);
    EXPECT_TRUE(modemanknopf(d, 3)->isChecked());
    EXPECT_EQ(modemanknopf(d, 3)->text(), QStringLiteral("Com &3"));
    EXPECT_FALSE(modemanknopf(d, 0)->isChecked());

    for (int ausserhalb : {-1, 5, 100}) {
        // Starts from a checked button each time; otherwise the second and third values would find
        // the group already empty and prove nothing.
        setzmodeman(d, 2);
        setzmodeman(d, ausserhalb);
        EXPECT_EQ(d.werte().modeman, 0) << ausserhalb;
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(modemanknopf(d, i)->isChecked()) << ausserhalb << " " << i;
    }

    // The group stays exclusive after it had no item.
    setzmodeman(d, 4);
    // Qt does not let the checked button of an exclusive group be unchecked directly, so emptying
    // the group needs special handling. This click shows that exclusivity still holds afterwards:
    // Com 1 takes the check from Com 4.
    modemanknopf(d, 1)->click();
    EXPECT_EQ(d.werte().modeman, 1);
    EXPECT_FALSE(modemanknopf(d, 4)->isChecked());
}

TEST(Tmodemsetup, ValuesGoIntoTheirControlsAndComeBack)
{
    Tmodemsetup d;
    // Field order: port, driver query, way of dialling, texts before and after the number, redial
    // and its seconds, init and hang-up. No control is checked for the last five, but the
    // comparison of whole records covers them.
    const Tmodemwerte werte{4, false, "ATDP", "0W", ";", true, 95, "AT&F", "ATH", "", "", {}, "127.0.0.1:4444", false};
    d.setzwerte(werte);
    EXPECT_TRUE(modemanknopf(d, 4)->isChecked());
    EXPECT_FALSE(kasten(d, "checkonlywinports")->isChecked());
    EXPECT_TRUE(radio(d, "wahlverfahren_puls")->isChecked());
    EXPECT_EQ(edit(d, "numberintro")->text(), QStringLiteral("0W"));
    EXPECT_EQ(edit(d, "numberextro")->text(), QStringLiteral(";"));
    EXPECT_TRUE(kasten(d, "wahlwiederholung")->isChecked());
    EXPECT_EQ(wahldelay(d)->value(), 95);
    EXPECT_EQ(edit(d, "dialinit")->text(), QStringLiteral("AT&F"));
    EXPECT_EQ(edit(d, "hangup")->text(), QStringLiteral("ATH"));
    EXPECT_EQ(d.werte(), werte);

    // Texts are UTF-8 on the record's side too.
    Tmodemwerte umlaute = werte;
    // The bytes C3 84 are the one character Ä, so four bytes in the record are three characters in
    // the edit.
    umlaute.modeminit = "AT\xC3\x84";
    d.setzwerte(umlaute);
    EXPECT_EQ(edit(d, "dialinit")->text(), QString::fromUtf8("ATÄ"));
    EXPECT_EQ(d.werte(), umlaute);
}

// setzwerte() compares the dialling text exactly: ATDT selects tone and ATDP pulse. Other text,
// even lower-case atdt or an empty one, selects the third button and goes into the prefix edit.
TEST(Tmodemsetup, WayOfDiallingIsToneOrPulseByExactTextElseTheOwnPrefix)
{
    struct Fall {
        const char* gesetzt;
        const char* radio;
        const char* prefix;
        std::string zurueck;
    };
    const Fall faelle[] = {
        {"ATDT", "wahlverfahren_ton", "", "ATDT"},
        {"ATDP", "wahlverfahren_puls", "", "ATDP"},
        {"atdt", "wahlverfahren_anders", "atdt", "atdt"},
        {"ATD", "wahlverfahren_anders", "ATD", "ATD"},
        {"", "wahlverfahren_anders", "", ""},
        {"ATDT0W1234567890123456789", "wahlverfahren_anders", "ATDT0W1234567890123456789",
         "ATDT0W12345678901234"},  // 25 characters shown, 20 given back
    };
    Tmodemsetup d;
    for (const Fall& f : faelle) {
        // An old prefix is planted first, so the tone and pulse rows show that setzwerte() clears
        // the edit, and the other rows that it overwrites it.
        edit(d, "wahlprefix")->setText(QStringLiteral("alt"));
        Tmodemwerte w;
        w.wahlverfahren = f.gesetzt;
        d.setzwerte(w);
        EXPECT_TRUE(radio(d, f.radio)->isChecked()) << f.gesetzt;
        EXPECT_EQ(edit(d, "wahlprefix")->text(), QString::fromLatin1(f.prefix)) << f.gesetzt;
        EXPECT_EQ(d.werte().wahlverfahren, f.zurueck) << f.gesetzt;
    }

    // Tone and pulse ignore a prefix typed beside "anders".
    const std::pair<const char*, const char*> knoepfe[] = {
        {"wahlverfahren_ton", "ATDT"}, {"wahlverfahren_puls", "ATDP"}, {"wahlverfahren_anders", "xyz"}};
    for (const auto& [name, wert] : knoepfe) {
        radio(d, name)->setChecked(true);
        edit(d, "wahlprefix")->setText(QStringLiteral("xyz"));
        EXPECT_EQ(d.werte().wahlverfahren, wert) << name;
    }
}

TEST(Tmodemsetup, AbbrechenRestoresWhatWasShownAndOkKeepsTheNewValues)
{
    Tmodemsetup d;
    // Moves the values away from what is shown: boxes are toggled and the delay is raised by 55.
    // The first run, from the defaults, takes the delay from 30 to 85; the second takes it from 85
    // to 140.
    auto aendern = [&d](const QString& wert, int port) {
        setzmodeman(d, port);
        kasten(d, "checkonlywinports")->setChecked(!kasten(d, "checkonlywinports")->isChecked());
        radio(d, "wahlverfahren_anders")->setChecked(true);
        edit(d, "wahlprefix")->setText(wert);
        edit(d, "dialinit")->setText(wert + QStringLiteral("-init"));
        edit(d, "hangup")->setText(wert + QStringLiteral("-auf"));
        edit(d, "numberintro")->setText(wert + QStringLiteral("-vor"));
        edit(d, "numberextro")->setText(wert + QStringLiteral("-nach"));
        kasten(d, "wahlwiederholung")->setChecked(!kasten(d, "wahlwiederholung")->isChecked());
        wahldelay(d)->setValue(wahldelay(d)->value() + 55);
    };

    EXPECT_EQ(oeffnen(d, [&] { aendern(QStringLiteral("ATX"), 2); feld<QPushButton>(d, "OKBtn")->click(); }),
              QDialog::Accepted);
    const Tmodemwerte nachok{2, false, "ATX", "ATX-vor", "ATX-nach", true, 85, "ATX-init", "ATX-auf", "", "", {}, "127.0.0.1:4444", false};
    EXPECT_EQ(d.werte(), nachok);

    // Cancelling brings back what the second opening showed, not the first defaults.
    const int ergebnis = oeffnen(d, [&] {
        aendern(QStringLiteral("ATY"), -1);
        radio(d, "wahlverfahren_puls")->setChecked(true);
        feld<QPushButton>(d, "CancelBtn")->click();
    });
    EXPECT_EQ(ergebnis, QDialog::Rejected);
    EXPECT_EQ(d.werte(), nachok);
    EXPECT_TRUE(radio(d, "wahlverfahren_anders")->isChecked());
    EXPECT_FALSE(radio(d, "wahlverfahren_puls")->isChecked());

    // A prefix longer than the record holds comes back whole after Abbrechen.
    const QString lang(30, QChar(u'P'));
    edit(d, "wahlprefix")->setText(lang);
    oeffnen(d, [&] { edit(d, "wahlprefix")->setText(QStringLiteral("kurz")); d.reject(); });
    EXPECT_EQ(edit(d, "wahlprefix")->text(), lang);

    // A port that was unset when the dialog opened is unset again after Escape.
    setzmodeman(d, -1);
    const int escape = oeffnen(d, [&] {
        setzmodeman(d, 4);
        // sendEvent() delivers the key at once and needs no active window. QDialog answers Escape
        // with reject().
        QKeyEvent taste(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &taste);
    });
    EXPECT_EQ(escape, QDialog::Rejected);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(modemanknopf(d, i)->isChecked()) << i;

    // The close box discards as well.
    const int zu = oeffnen(d, [&] {
        setzmodeman(d, 3);
        // QDialog turns closing a visible dialog into reject(), so exec() returns Rejected and the
        // port goes back to unset, which werte() reads as 0.
        d.close();
    });
    EXPECT_EQ(zu, QDialog::Rejected);
    EXPECT_EQ(d.werte().modeman, 0);
    EXPECT_FALSE(modemanknopf(d, 3)->isChecked());
}
