/*
 * These tests build the modem settings dialog and check its wording, defaults, layout, port
 * selection and the effect of closing it with OK or Abbruch. Each test has its own Tmodemsetup, so
 * no values carry over from one test to another, but within a test the order of steps matters.
 * Controls are reached through public members of the dialog or by object name with findChild. Most
 * checks read the widgets directly; only the OK and Abbruch test runs the dialog modally, with a
 * step queued through oeffnen that edits the fields and then ends the dialog.
 */
#include "ui/tmodemsetup.h"

#include "ui/hint.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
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

// Readable QStrings in failure messages.
[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Pairs the object name of a widget with its expected text, mnemonic ampersands and padding spaces
// included.
struct Textfall {
    const char* name;
    const char* text;
};

// Tries the widget kinds one after another, because Qt has no common text accessor in QWidget.
// Radio buttons, check boxes and push buttons are all covered by the QAbstractButton branch.
QString text(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    // A null QString compares equal to an empty one, so a widget of another kind looks like one
    // without text.
    return {};
}

// Builds the object name from the index, so 3 finds "modeman3". The result is null when no radio
// button has that name, and the callers dereference it unchecked, so i must stay within 0 to 4.
QRadioButton* modemanknopf(Tmodemsetup& d, int i)
{
    return d.findChild<QRadioButton*>(QStringLiteral("modeman%1").arg(i));
}

// Runs the dialog modally; while it is open the step changes values and closes it.
int oeffnen(Tmodemsetup& d, const std::function<void()>& schritt)
{
    // The timer has to be queued before exec() blocks; it fires once the dialog's own event loop
    // runs. The step must close the dialog, or exec() does not return and the test hangs.
    QTimer::singleShot(0, &d, schritt);
    return d.exec();
}

}  // namespace

TEST(Tmodemsetup, CaptionSizeTextsAndDefaults)
{
    Tmodemsetup d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Modem einstellen"));
    EXPECT_EQ(d.size(), QSize(325, 282));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());

    const Textfall faelle[] = {
        {"modeman", " Modem ist angeschlossen an "},
        {"modeman0", "keins"},
        {"modeman1", "&Com 1"},
        {"modeman2", "Co&m 2"},
        {"modeman3", "Com &3"},
        {"modeman4", "Com &4"},
        {"checkonlywinports", "n&ur Windows-Ports überwachen"},
        {"wahlverfahren", " Wahlverfahren "},
        {"wahlverfahren_ton", "&Tonwahl"},
        {"wahlverfahren_puls", "&Pulswahl"},
        {"wahlverfahren_anders", "a&nders..."},
        {"wahlwiederholung", "&Wahlwiederholung alle"},
        {"sekunden", "Sekunden"},
        {"OKBtn", "&OK"},
        {"CancelBtn", "&Abbruch"},
    };
    for (const auto& fall : faelle) {
        auto* w = d.findChild<QWidget*>(QString::fromLatin1(fall.name));
        // A missing widget ends the test here, and its name is in the failure message.
        ASSERT_NE(w, nullptr) << fall.name;
        EXPECT_EQ(text(w), QString::fromUtf8(fall.text)) << fall.name;
    }

    // The edits are found through their labels, which also serve as their accelerators.
    const std::pair<QLineEdit*, const char*> beschriftet[] = {
        {d.dialinit, "Initialisierung:"},
        {d.hangup, "Auflegen:"},
        {d.numberintro, "&vor der Nummer:"},
        {d.numberextro, "nac&h der Nummer:"},
    };
    for (const auto& [edit, erwartet] : beschriftet) {
        QLabel* gefunden = nullptr;
        // Searches from the label to the edit, since a QLineEdit does not know whose buddy it is.
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->buddy() == edit)
                gefunden = l;
        ASSERT_NE(gefunden, nullptr) << erwartet;
        EXPECT_EQ(gefunden->text(), QString::fromUtf8(erwartet));
    }

    EXPECT_EQ(d.checkonlywinports->toolTip(),
              QString::fromUtf8("Wenn Sie diese Option einschalten,@erfolgt die COM-Port-"
                                "Überwachung@Windows, W95 und NT-konform."));
    ASSERT_NE(d.findChild<THHint*>(), nullptr);
    // The tooltip holds two @ signs, and the hint text made from it must have two line breaks.
    EXPECT_EQ(THHint::hinttext(d.checkonlywinports->toolTip()).count(u'\n'), 2);

    EXPECT_EQ(d.modemanindex(), 0);
    EXPECT_TRUE(d.checkonlywinports->isChecked());
    EXPECT_TRUE(d.wahlverfahren_ton->isChecked());
    EXPECT_FALSE(d.wahlverfahren_puls->isChecked() || d.wahlverfahren_anders->isChecked());
    EXPECT_EQ(d.wahlprefix->text(), QString());
    EXPECT_EQ(d.dialinit->text(), QString());
    EXPECT_EQ(d.hangup->text(), QStringLiteral("ath0^m"));
    EXPECT_EQ(d.numberintro->text(), QString());
    EXPECT_EQ(d.numberextro->text(), QString());
    EXPECT_FALSE(d.wahlwiederholung->isChecked());
    EXPECT_EQ(d.wahldelay->value(), 30);
    // QSpinBox::text() includes prefix and suffix, so this also shows that there are none; the
    // unit stands in the separate label "sekunden".
    EXPECT_EQ(d.wahldelay->text(), QStringLiteral("30"));
    EXPECT_EQ(d.wahldelay->minimum(), 30);
    EXPECT_EQ(d.wahldelay->maximum(), 1800);
    EXPECT_EQ(d.wahldelay->singleStep(), 5);

    // isVisible() is false for every child of a window that is not shown, so without show() the
    // three checks for hidden controls would pass whatever the dialog did.
    d.show();
    EXPECT_FALSE(d.wahlwiederholung->isVisible());
    EXPECT_FALSE(d.wahldelay->isVisible());
    EXPECT_FALSE(d.findChild<QLabel*>(QStringLiteral("sekunden"))->isVisible());
    EXPECT_TRUE(d.wahlprefix->isVisible());
    const QPoint mitte = d.screen()->availableGeometry().center();
    // One pixel of tolerance absorbs the rounding of QRect::center() for even widths or heights.
    EXPECT_LE((d.frameGeometry().center() - mitte).manhattanLength(), 1);
}

// Every shown text fits its control, and no two shown controls cover each other.
TEST(Tmodemsetup, ControlsFitAndDoNotOverlap)
{
    Tmodemsetup d;
    d.show();
    // geometry() is relative to the parent, so only siblings can be compared; the dialog and its
    // two groups are therefore checked one at a time, with direct children only.
    for (QWidget* eltern : {static_cast<QWidget*>(&d), static_cast<QWidget*>(d.modeman),
                            static_cast<QWidget*>(d.wahlverfahren)}) {
        QList<QWidget*> sichtbar;
        for (QWidget* w : eltern->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                sichtbar.append(w);
        for (QWidget* w : sichtbar) {
            EXPECT_TRUE(eltern->rect().contains(w->geometry())) << w->objectName().toStdString();
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << text(w).toStdString();
            }
            if (auto* g = qobject_cast<QGroupBox*>(w)) {
                EXPECT_GE(g->width(), g->fontMetrics().horizontalAdvance(g->title()) + 16);
            }
        }
        // Starting j at i + 1 compares each pair once and no control with itself.
        for (qsizetype i = 0; i < sichtbar.size(); ++i)
            for (qsizetype j = i + 1; j < sichtbar.size(); ++j)
                EXPECT_FALSE(sichtbar[i]->geometry().intersects(sichtbar[j]->geometry()))
                    << text(sichtbar[i]).toStdString() << " / " << text(sichtbar[j]).toStdString();
    }
}

TEST(Tmodemsetup, ModemanIndexChecksOneItemOrNone)
{
    Tmodemsetup d;
    d.setzmodemanindex(3);
    EXPECT_EQ(d.modemanindex(), 3);
    EXPECT_TRUE(modemanknopf(d, 3)->isChecked());
    EXPECT_EQ(modemanknopf(d, 3)->text(), QStringLiteral("Com &3"));
    EXPECT_FALSE(modemanknopf(d, 0)->isChecked());

    // Valid indices are 0 to 4, so these lie just below, just above and far above the range.
    for (int ausserhalb : {-1, 5, 100}) {
        // Checks a button first, so that the out-of-range index has something to clear.
        d.setzmodemanindex(2);
        d.setzmodemanindex(ausserhalb);
        EXPECT_EQ(d.modemanindex(), -1) << ausserhalb;
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(modemanknopf(d, i)->isChecked()) << ausserhalb << " " << i;
    }

    // The group stays exclusive after it had no item.
    d.setzmodemanindex(4);
    // click() takes the path of a user's click, so button 4 must be released by the group's
    // exclusiveness and not by setzmodemanindex.
    modemanknopf(d, 1)->click();
    EXPECT_EQ(d.modemanindex(), 1);
    EXPECT_FALSE(modemanknopf(d, 4)->isChecked());
}

TEST(Tmodemsetup, AbbruchRestoresWhatWasShownAndOkKeepsTheNewValues)
{
    Tmodemsetup d;
    // Toggles the check boxes and adds to the delay instead of setting fixed values, so a second
    // call changes them again: the delay goes from 30 to 85, then to 140.
    auto aendern = [&d](const QString& wert, int port) {
        d.setzmodemanindex(port);
        d.checkonlywinports->setChecked(!d.checkonlywinports->isChecked());
        d.wahlverfahren_anders->setChecked(true);
        d.wahlprefix->setText(wert);
        d.dialinit->setText(wert + QStringLiteral("-init"));
        d.hangup->setText(wert + QStringLiteral("-auf"));
        d.numberintro->setText(wert + QStringLiteral("-vor"));
        d.numberextro->setText(wert + QStringLiteral("-nach"));
        d.wahlwiederholung->setChecked(!d.wahlwiederholung->isChecked());
        d.wahldelay->setValue(d.wahldelay->value() + 55);
    };

    EXPECT_EQ(oeffnen(d, [&] { aendern(QStringLiteral("ATX"), 2); d.OKBtn->click(); }),
              QDialog::Accepted);
    EXPECT_EQ(d.modemanindex(), 2);
    EXPECT_FALSE(d.checkonlywinports->isChecked());
    EXPECT_TRUE(d.wahlverfahren_anders->isChecked());
    EXPECT_EQ(d.wahlprefix->text(), QStringLiteral("ATX"));
    EXPECT_EQ(d.hangup->text(), QStringLiteral("ATX-auf"));
    EXPECT_TRUE(d.wahlwiederholung->isChecked());
    EXPECT_EQ(d.wahldelay->value(), 85);

    // Cancelling brings back what the second opening showed, not the first defaults.
    const int ergebnis = oeffnen(d, [&] {
        // Port -1 leaves no port button checked, so Abbruch has to bring back index 2 from an
        // empty group.
        aendern(QStringLiteral("ATY"), -1);
        // wahlverfahren_anders was already checked when the dialog opened, so aendern alone would
        // not change the dialling method; this gives Abbruch something to restore.
        d.wahlverfahren_puls->setChecked(true);
        d.CancelBtn->click();
    });
    EXPECT_EQ(ergebnis, QDialog::Rejected);
    EXPECT_EQ(d.modemanindex(), 2);
    EXPECT_FALSE(d.checkonlywinports->isChecked());
    EXPECT_TRUE(d.wahlverfahren_anders->isChecked());
    EXPECT_FALSE(d.wahlverfahren_puls->isChecked());
    EXPECT_EQ(d.wahlprefix->text(), QStringLiteral("ATX"));
    EXPECT_EQ(d.dialinit->text(), QStringLiteral("ATX-init"));
    EXPECT_EQ(d.hangup->text(), QStringLiteral("ATX-auf"));
    EXPECT_EQ(d.numberintro->text(), QStringLiteral("ATX-vor"));
    EXPECT_EQ(d.numberextro->text(), QStringLiteral("ATX-nach"));
    EXPECT_TRUE(d.wahlwiederholung->isChecked());
    EXPECT_EQ(d.wahldelay->value(), 85);

    // A port that was unset when the dialog opened is unset again after Abbruch.
    d.setzmodemanindex(-1);
    // Calls reject() directly, so restoring must not depend on a click on CancelBtn.
    oeffnen(d, [&] { d.setzmodemanindex(4); d.reject(); });
    EXPECT_EQ(d.modemanindex(), -1);
}
