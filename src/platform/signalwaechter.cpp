/*
 * Turns SIGTERM, SIGINT and SIGHUP into Qt signals by way of a socket pair. The handler writes a
 * byte, the notifier wakes lesen in the message loop, and lesen emits a running count. The pair
 * belongs to the process and outlives the watcher, so a later one reuses it.
 */
#include "platform/signalwaechter.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write to a descriptor; the message loop reads the other end.
int paar[2] = {-1, -1};

void handler(int)
{
    // write may change errno, which the interrupted code may be about to read.
    const int gespeichert = errno;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(paar[0], &c, 1);
    errno = gespeichert;
}

}  // namespace

Tsignalwaechter::Tsignalwaechter(QObject* parent) : QObject(parent)
{
    if (paar[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, paar) != 0)
        return;
    melder_ = new QSocketNotifier(paar[1], QSocketNotifier::Read, this);
    connect(melder_, &QSocketNotifier::activated, this, &Tsignalwaechter::lesen);
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &sa, nullptr);
}

Tsignalwaechter::~Tsignalwaechter()
{
    struct sigaction sa{};
    sa.sa_handler = SIG_DFL;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &sa, nullptr);
}

void Tsignalwaechter::lesen()
{
    char puffer[16];
    ssize_t n;
    // Two bytes waiting give two emits, with counts 1 and 2.
    while ((n = ::read(paar[1], puffer, sizeof puffer)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            emit beendenverlangt(++anzahl_);
}
