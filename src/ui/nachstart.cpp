/*
 * Holds callables back until bereit() first runs, triggered by an application-wide event filter or
 * a single-shot timer, whichever comes first; afterwards spaeter() posts straight to the event
 * loop.
 */
#include "ui/nachstart.h"
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <utility>

Tnachstart::Tnachstart(int hoechstensms)
{
    QCoreApplication::instance()->installEventFilter(this);
    notfall_.setSingleShot(true);
    connect(&notfall_, &QTimer::timeout, this, &Tnachstart::bereit);
    notfall_.start(hoechstensms);
}

void Tnachstart::spaeter(std::function<void()> arbeit)
{
    if (bereit_)
        QTimer::singleShot(0, this, std::move(arbeit));
    else
        arbeiten_.push_back(std::move(arbeit));
}

bool Tnachstart::eventFilter(QObject* o, QEvent* e)
{
    // Qt paints an exposed window at once; what is posted now runs after that paint.
    if (e->type() == QEvent::Expose && o->isWindowType() && static_cast<QWindow*>(o)->isExposed())
        QTimer::singleShot(0, this, &Tnachstart::bereit);
    return false;
}

void Tnachstart::bereit()
{
    // Several expose events may each have posted a call.
    if (bereit_)
        return;
    // Set before the jobs run: a job that calls spaeter() must be posted, as the list is not
    // emptied again.
    bereit_ = true;
    notfall_.stop();
    QCoreApplication::instance()->removeEventFilter(this);
    for (auto& arbeit : std::exchange(arbeiten_, {}))
        arbeit();
}
