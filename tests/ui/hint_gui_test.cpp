#include "ui/hint.h"

#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>

// Readable QStrings in failure messages.
[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct Umbruchfall {
    const char* text;
    const char* gezeigt;
};

// Sends the tool-tip request that Qt sends when the mouse rests on the widget.
QString tipzeigen(QWidget* widget)
{
    QToolTip::hideText();
    const QPoint innen(2, 2);
    QHelpEvent ereignis(QEvent::ToolTip, innen, widget->mapToGlobal(innen));
    QApplication::sendEvent(widget, &ereignis);
    return QToolTip::text();
}

}  // namespace

TEST(THHint, SeparatorsBecomeLineBreaks)
{
    THHint hint;
    EXPECT_TRUE(hint.Active);
    EXPECT_EQ(hint.Separator, QChar(u'@'));
    const Umbruchfall faelle[] = {
        {"Modemüberwachung umschalten.@Aus bei Windows 95 und NT!",
         "Modemüberwachung umschalten.\nAus bei Windows 95 und NT!"},
        {"ohne Trenner", "ohne Trenner"},
        {"oben@@unten", "oben\n\nunten"},
        {"zuletzt leer@", "zuletzt leer\n"},
        {"@", "\n"},
        {"", ""},
    };
    for (const auto& fall : faelle) {
        const QString text = QString::fromUtf8(fall.text);
        EXPECT_EQ(hint.umbrechen(text), QString::fromUtf8(fall.gezeigt)) << fall.text;
        EXPECT_EQ(THHint::hinttext(text), QString::fromUtf8(fall.gezeigt)) << fall.text;
    }
}

TEST(THHint, InactiveOrOtherSeparatorLeavesTheAtSign)
{
    THHint hint;
    hint.Active = false;
    EXPECT_EQ(hint.umbrechen(QStringLiteral("eins@zwei")), QStringLiteral("eins@zwei"));

    hint.Active = true;
    hint.Separator = u'|';
    EXPECT_EQ(hint.umbrechen(QStringLiteral("a@b|c")), QStringLiteral("a@b\nc"));

    // The properties reach the same fields.
    EXPECT_TRUE(hint.setProperty("Active", false));
    EXPECT_FALSE(hint.Active);
    EXPECT_TRUE(hint.setProperty("Separator", QChar(u'#')));
    EXPECT_EQ(hint.Separator, QChar(u'#'));
}

TEST(THHint, ShownTipIsBrokenIntoLines)
{
    QWidget fenster;
    fenster.setGeometry(50, 50, 200, 100);
    fenster.setToolTip(QStringLiteral("Fenster@Hinweis"));
    auto* knopf = new QPushButton(QStringLiteral("ohne Tip"), &fenster);
    knopf->setGeometry(10, 10, 80, 24);
    auto* mitTip = new QPushButton(QStringLiteral("mit Tip"), &fenster);
    mitTip->setGeometry(100, 10, 80, 24);
    mitTip->setToolTip(QStringLiteral("erste Zeile@zweite Zeile"));
    fenster.show();

    {
        auto* hint = new THHint(&fenster);
        EXPECT_EQ(hint->parent(), &fenster);
        EXPECT_EQ(tipzeigen(mitTip), QStringLiteral("erste Zeile\nzweite Zeile"));
        // A control without a tip of its own shows its parent's.
        EXPECT_EQ(tipzeigen(knopf), QStringLiteral("Fenster\nHinweis"));

        // Controls made after the hint, also inside other controls, are served too.
        auto* rahmen = new QWidget(&fenster);
        rahmen->setGeometry(10, 40, 180, 50);
        auto* spaeter = new QPushButton(QStringLiteral("später"), rahmen);
        spaeter->setGeometry(5, 5, 80, 24);
        spaeter->setToolTip(QStringLiteral("neu@dazu"));
        rahmen->show();
        EXPECT_EQ(tipzeigen(spaeter), QStringLiteral("neu\ndazu"));
        EXPECT_EQ(THHint::hinttext(spaeter), QStringLiteral("neu\ndazu"));

        hint->Active = false;
        EXPECT_EQ(tipzeigen(mitTip), QStringLiteral("erste Zeile@zweite Zeile"));
        delete hint;
    }
    // Without a hint Qt shows the tip as it stands.
    EXPECT_EQ(tipzeigen(mitTip), QStringLiteral("erste Zeile@zweite Zeile"));
    EXPECT_EQ(THHint::hinttext(mitTip), QStringLiteral("erste Zeile@zweite Zeile"));
    QToolTip::hideText();
}

// Each hint serves its own form only: not another form, nor a dialog the form owns.
TEST(THHint, EachFormsHintServesOnlyThatForm)
{
    auto tipknopf = [](QWidget* eltern, const char* tip) {
        auto* k = new QPushButton(QStringLiteral("Tip"), eltern);
        k->setGeometry(10, 10, 80, 24);
        k->setToolTip(QString::fromUtf8(tip));
        return k;
    };
    QWidget hauptfenster;
    hauptfenster.setGeometry(50, 50, 200, 100);
    QPushButton* haupt = tipknopf(&hauptfenster, "a@b#c|d");
    new THHint(&hauptfenster);

    // Made after the main window's hint, so a list where the last one wins would pick it.
    QDialog dialog(&hauptfenster);
    dialog.setGeometry(300, 50, 200, 100);
    QPushButton* imdialog = tipknopf(&dialog, "a@b#c|d");
    auto* dialoghint = new THHint(&dialog);
    dialoghint->Separator = u'#';

    QWidget ohnehint;
    ohnehint.setGeometry(50, 300, 200, 100);
    QPushButton* fremd = tipknopf(&ohnehint, "a@b#c|d");

    QWidget anderes;
    anderes.setGeometry(300, 300, 200, 100);
    QPushButton* anders = tipknopf(&anderes, "a@b#c|d");
    (new THHint(&anderes))->Separator = u'|';

    for (QWidget* w : {&hauptfenster, static_cast<QWidget*>(&dialog), &ohnehint, &anderes})
        w->show();

    const std::pair<QPushButton*, const char*> faelle[] = {
        {haupt, "a\nb#c|d"}, {imdialog, "a@b\nc|d"}, {fremd, "a@b#c|d"}, {anders, "a@b#c\nd"}};
    for (const auto& [knopf, gezeigt] : faelle) {
        EXPECT_EQ(tipzeigen(knopf), QString::fromUtf8(gezeigt)) << gezeigt;
        EXPECT_EQ(THHint::hinttext(knopf), QString::fromUtf8(gezeigt)) << gezeigt;
    }

    // The dialog's hint switched off leaves its tips alone; the main window's stays as it was.
    dialoghint->Active = false;
    EXPECT_EQ(tipzeigen(imdialog), QStringLiteral("a@b#c|d"));
    EXPECT_EQ(tipzeigen(haupt), QStringLiteral("a\nb#c|d"));
    QToolTip::hideText();
}
