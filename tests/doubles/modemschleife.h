// The event loop and a Hayes modem of the tests in turn, for the tests of the real port.
#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <unistd.h>

#include "hayesmodem.h"

// Until bedingung holds, for at most frist ms; false when it never did.
inline bool bisbedient(Thayesmodem& modem, const std::function<bool()>& bedingung, int frist = 2000)
{
    QElapsedTimer uhrzeit;
    uhrzeit.start();
    while (!bedingung()) {
        if (uhrzeit.elapsed() > frist)
            return false;
        modem.bedienen();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ::usleep(1000);
    }
    return true;
}
