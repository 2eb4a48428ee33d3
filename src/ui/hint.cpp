#include "ui/hint.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// Every living handler in the order of creation, so that the one before takes over
// when the current one goes away.
std::vector<THHint*>& lebende()
{
    static std::vector<THHint*> liste;
    return liste;
}

}  // namespace

THHint::THHint(QObject* owner) : QObject(owner)
{
    lebende().push_back(this);
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

THHint::~THHint()
{
    auto& liste = lebende();
    liste.erase(std::remove(liste.begin(), liste.end(), this), liste.end());
}

THHint* THHint::aktuell()
{
    const auto& liste = lebende();
    return liste.empty() ? nullptr : liste.back();
}

QString THHint::umbrechen(const QString& text) const
{
    if (!Active)
        return text;
    QString zeilen = text;
    zeilen.replace(Separator, u'\n');
    return zeilen;
}

QString THHint::hinttext(const QString& text)
{
    const THHint* hint = aktuell();
    return hint ? hint->umbrechen(text) : text;
}

bool THHint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || aktuell() != this || !Active)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // A widget without a tip of its own goes on to Qt, which asks its parent.
    if (!widget || widget->toolTip().isEmpty())
        return false;
    const auto* hilfe = static_cast<QHelpEvent*>(event);
    QToolTip::showText(hilfe->globalPos(), umbrechen(widget->toolTip()), widget, QRect(),
                       widget->toolTipDuration());
    return true;
}
