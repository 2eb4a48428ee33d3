/*
 * Looks for a system tray at intervals and, once there is one, stops the timer and emits da() a
 * single time.
 */
#include "ui/traywaechter.h"

#include <QSystemTrayIcon>
#include <QTimer>

Ttraywaechter::Ttraywaechter(QObject* eltern, Tverfuegbar verfuegbar)
    : QObject(eltern), verfuegbar_(verfuegbar ? std::move(verfuegbar) : &QSystemTrayIcon::isSystemTrayAvailable)
{
    setObjectName("traywaechter");
    uhr_ = new QTimer(this);
    uhr_->setInterval(intervall);
    connect(uhr_, &QTimer::timeout, this, &Ttraywaechter::pruefen);
}

// Looks at once, so da() can come before this returns; connect to it first.
void Ttraywaechter::starten()
{
    pruefen();
    if (!gefunden_)
        uhr_->start();
}

void Ttraywaechter::pruefen()
{
    if (gefunden_)
        return;
    if (!verfuegbar_()) {
        // Equality switches the interval just once, at look number fruehelooks.
        if (++looks_ == fruehelooks)
            uhr_->setInterval(spaetintervall);
        return;
    }
    gefunden_ = true;
    uhr_->stop();
    emit da();
}
