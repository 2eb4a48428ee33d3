// Runs a function on another thread while this thread's event loop serves, as another
// process asking the meter would; its result.
#pragma once
#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <optional>
#include <thread>

template <class F>
auto nebenher(F f)
{
    std::atomic<bool> fertig = false;
    std::optional<decltype(f())> ergebnis;
    std::thread t([&] {
        ergebnis.emplace(f());
        fertig = true;
    });
    while (!fertig)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    t.join();
    return std::move(*ergebnis);
}
