#include "ui/hint.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>
#include <memory>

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
    EXPECT_EQ(THHint::hinttext(QStringLiteral("eins@zwei")), QStringLiteral("eins@zwei"));

    hint.Active = true;
    hint.Separator = u'|';
    EXPECT_EQ(THHint::hinttext(QStringLiteral("a@b|c")), QStringLiteral("a@b\nc"));

    // The properties reach the same fields.
    EXPECT_TRUE(hint.setProperty("Active", false));
    EXPECT_FALSE(hint.Active);
    EXPECT_TRUE(hint.setProperty("Separator", QChar(u'#')));
    EXPECT_EQ(hint.Separator, QChar(u'#'));
}

TEST(THHint, LastCreatedServesAndTheOneBeforeTakesOver)
{
    auto erster = std::make_unique<THHint>();
    erster->Separator = u'#';
    auto zweiter = std::make_unique<THHint>();
    EXPECT_EQ(THHint::aktuell(), zweiter.get());
    EXPECT_EQ(THHint::hinttext(QStringLiteral("a@b#c")), QStringLiteral("a\nb#c"));

    zweiter.reset();
    EXPECT_EQ(THHint::aktuell(), erster.get());
    EXPECT_EQ(THHint::hinttext(QStringLiteral("a@b#c")), QStringLiteral("a@b\nc"));

    erster.reset();
    EXPECT_EQ(THHint::aktuell(), nullptr);
    EXPECT_EQ(THHint::hinttext(QStringLiteral("a@b")), QStringLiteral("a@b"));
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
        THHint hint;
        EXPECT_EQ(tipzeigen(mitTip), QStringLiteral("erste Zeile\nzweite Zeile"));
        // A control without a tip of its own shows its parent's.
        EXPECT_EQ(tipzeigen(knopf), QStringLiteral("Fenster\nHinweis"));
        hint.Active = false;
        EXPECT_EQ(tipzeigen(mitTip), QStringLiteral("erste Zeile@zweite Zeile"));
    }
    // Without a handler Qt shows the tip as it stands.
    EXPECT_EQ(tipzeigen(mitTip), QStringLiteral("erste Zeile@zweite Zeile"));
    QToolTip::hideText();
}
