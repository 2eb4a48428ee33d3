#include "remote/fernserver.h"
#include "anwendung/anwendung.h"
#include "util/datei.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "remote/fernsocket.h"
#include "remote/fernbefehl.h"

struct Tfernserver::Verbindung {
    int fd = -1;
    std::string gelesen;
    QSocketNotifier* melder = nullptr;
    QTimer* frist = nullptr;
};

Tfernserver::Tfernserver(std::function<std::string(const std::string&)> bearbeiten, QObject* parent)
    : QObject(parent), bearbeiten_(std::move(bearbeiten))
{
}

Tfernserver::Tfernserver(Tanwendung& anwendung, QObject* parent)
    : Tfernserver([&anwendung](const std::string& zeile) { return anwendung.fernbefehl(zeile); }, parent)
{
}

Tfernserver::~Tfernserver()
{
    for (auto& v : verbindungen_) {
        delete v->melder;
        delete v->frist;
        ::close(v->fd);
    }
    verbindungen_.clear();
    if (lauscher_ >= 0) {
        delete annahme_;
        ::close(lauscher_);
        // Only our own socket goes: a later instance may have put its own there.
        struct stat st {};
        if (::lstat(pfad_.c_str(), &st) == 0 && st.st_dev == geraet_ && st.st_ino == knoten_)
            ::unlink(pfad_.c_str());
    }
}

Tergebnis Tfernserver::lauschen(const std::filesystem::path& pfad)
{
    const Twert<int> lauscher = fernlauschen(pfad);
    if (!lauscher)
        return lauscher.ergebnis();
    lauscher_ = *lauscher;
    pfad_ = pfad;
    struct stat st {};
    if (::lstat(pfad.c_str(), &st) == 0) {
        geraet_ = st.st_dev;
        knoten_ = st.st_ino;
    }
    annahme_ = new QSocketNotifier(lauscher_, QSocketNotifier::Read, this);
    connect(annahme_, &QSocketNotifier::activated, this, &Tfernserver::annehmen);
    return {};
}

void Tfernserver::annehmen()
{
    while (true) {
        const int fd = ::accept4(lauscher_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors: the waiting peer would wake us at once again.
                annahme_->setEnabled(false);
                QTimer::singleShot(200, this, [this] { annahme_->setEnabled(true); });
            }
            return;
        }
        if (!eigenerpeer(fd)) {
            antworten(fd, fernfehlertext("Zugriff verweigert"));
            ::close(fd);
            continue;
        }
        if (int(verbindungen_.size()) >= hoechstverbindungen) {
            antworten(fd, fernfehlertext("zu viele Verbindungen"));
            ::close(fd);
            continue;
        }
        auto v = std::make_unique<Verbindung>();
        v->fd = fd;
        v->melder = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(v->melder, &QSocketNotifier::activated, this, [this, fd] { verbindunglesen(fd); });
        v->frist = new QTimer(this);
        v->frist->setSingleShot(true);
        connect(v->frist, &QTimer::timeout, this, [this, fd] {
            antworten(fd, fernfehlertext("keine Anfrage erhalten"));
            verbindungschliessen(fd);
        });
        v->frist->start(anfragezeit);
        verbindungen_.push_back(std::move(v));
    }
}

void Tfernserver::verbindunglesen(int fd)
{
    auto it = std::find_if(verbindungen_.begin(), verbindungen_.end(), [fd](const auto& v) { return v->fd == fd; });
    if (it == verbindungen_.end())
        return;
    std::string& gelesen = (*it)->gelesen;
    char puffer[fernzeilengrenze];
    while (true) {
        const ssize_t n = ::recv(fd, puffer, sizeof puffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;  // the rest of the line comes later
        if (n <= 0) {
            // Closed before the line end: what came is the request, if anything came.
            const std::string zeile = gelesen;
            if (!zeile.empty() && zeile.size() < fernzeilengrenze)
                antworten(fd, bearbeiten_(zeile));
            verbindungschliessen(fd);
            return;
        }
        gelesen.append(puffer, static_cast<size_t>(n));
        const size_t ende = gelesen.find('\n');
        if (ende != std::string::npos && ende < fernzeilengrenze) {
            const std::string zeile = gelesen.substr(0, ende);
            (*it)->melder->setEnabled(false);
            (*it)->frist->stop();
            // Anything after the line end is not read: one request per connection.
            antworten(fd, bearbeiten_(zeile));
            verbindungschliessen(fd);
            return;
        }
        if (gelesen.size() >= fernzeilengrenze) {
            antworten(fd, fernfehlertext("Anfrage zu lang"));
            verbindungschliessen(fd);
            return;
        }
    }
}

void Tfernserver::verbindungschliessen(int fd)
{
    auto it = std::find_if(verbindungen_.begin(), verbindungen_.end(), [fd](const auto& v) { return v->fd == fd; });
    if (it == verbindungen_.end())
        return;
    // Called from the notifier's own signal: it goes once control is back in the loop.
    (*it)->melder->setEnabled(false);
    (*it)->melder->deleteLater();
    (*it)->frist->stop();
    (*it)->frist->deleteLater();
    ::close(fd);
    verbindungen_.erase(it);
}

void Tfernserver::antworten(int fd, const std::string& antwort)
{
    // At most one line of 512 bytes: it fits the socket's buffer at once, and a client
    // that reads nothing cannot hold the meter. A client that went away before its
    // answer has nobody to be told so.
    static_cast<void>(allessenden(fd, antwort, MSG_DONTWAIT));
}
