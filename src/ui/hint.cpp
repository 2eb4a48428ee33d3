#include "ui/hint.h"
#include "ui/zugang.h"

#include <QChildEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace {

QString umbrechen(QString text, QChar trenner)
{
    text.replace(trenner, u'\n');
    return text;
}

}  // namespace

THHint::THHint(QWidget* form) : QObject(form), form_(form)
{
    if (form_)
        beobachten(form_);
}

QString THHint::umbrechen(const QString& text) const
{
    return Active ? ::umbrechen(text, Separator) : text;
}

QString THHint::hinttext(const QWidget* widget)
{
    if (!widget)
        return {};
    // The nearest form inside the widget's window that has a hint of its own.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        for (const THHint* hint : w->findChildren<THHint*>(Qt::FindDirectChildrenOnly))
            if (hint->bedient(widget))
                return hint->umbrechen(widget->toolTip());
    return widget->toolTip();
}

QString THHint::hinttext(const QString& text)
{
    return ::umbrechen(text, QChar(standardtrenner));
}

bool THHint::bedient(const QWidget* widget) const
{
    // isAncestorOf stops at window borders, so a dialog owned by the form is not ours.
    return form_ && widget && (widget == form_ || form_->isAncestorOf(widget));
}

void THHint::beschreiben(QWidget* widget) const
{
    // Screen readers take a control's description from its tip; they get one line, without
    // the marks and the breaks. A description the control was given is left alone.
    const char* const eigene = "kosto_hintbeschreibung";
    const bool vonhier = widget->property(eigene).toBool();
    if (!vonhier && !widget->accessibleDescription().isEmpty())
        return;
    const QString tip = widget->toolTip();
    const QString text = tip.contains(Separator) ? sprechhinweis(tip, Separator) : QString();
    if (!vonhier && text.isEmpty())
        return;
    widget->setProperty(eigene, !text.isEmpty());
    if (widget->accessibleDescription() != text)
        widget->setAccessibleDescription(text);
}

void THHint::beobachten(QWidget* widget)
{
    widget->installEventFilter(this);
    beschreiben(widget);
    for (QWidget* kind : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!kind->isWindow())
            beobachten(kind);
}

bool THHint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        // Controls made after the hint are served as well; windows bring their own hint.
        QObject* kind = static_cast<QChildEvent*>(event)->child();
        if (kind->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(kind);
            if (!widget->isWindow())
                beobachten(widget);
        }
        return false;
    }
    if (event->type() == QEvent::ToolTipChange) {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && bedient(widget))
            beschreiben(widget);
        return false;
    }
    if (event->type() != QEvent::ToolTip || !Active)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // A widget without a tip of its own goes on to Qt, which asks its parent.
    if (!widget || !bedient(widget) || widget->toolTip().isEmpty())
        return false;
    const auto* hilfe = static_cast<QHelpEvent*>(event);
    QToolTip::showText(hilfe->globalPos(), umbrechen(widget->toolTip()), widget, QRect(),
                       widget->toolTipDuration());
    return true;
}
