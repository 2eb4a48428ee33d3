// The sources of calls as the settings choose them, and the softphone's TCP connection.
#include "platform/anrufquellen.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "util/datei.h"
#include "util/ergebnis.h"

// ---------------------------------------------------------------- what every source shares

Tanrufquellebasis::Tanrufquellebasis(Tanrufquelle art, Tanrufempfang anruf, Tquellenstandempfang stand, QObject* parent)
    : QObject(parent), art_(art), anruf_(std::move(anruf)), standempfang_(std::move(stand))
{
    uhr_.start();
}

void Tanrufquellebasis::weitergeben(const std::vector<Tanrufmeldung>& meldungen)
{
    for (const Tanrufmeldung& m : meldungen)
        anruf_(art_, m);
}

void Tanrufquellebasis::standsetzen(Tquellenstand stand)
{
    if (gemeldet_ && stand == stand_)
        return;
    stand_ = std::move(stand);
    gemeldet_ = true;
    standempfang_(art_, stand_);
}

void Tanrufquellebasis::standentfernen()
{
    gemeldet_ = false;
    standempfang_(art_, std::nullopt);
}

// ---------------------------------------------------------------- the softphone

Tsoftphonequelle::Tsoftphonequelle(std::string adresse, Tanrufempfang anruf, Tquellenstandempfang stand, QObject* parent)
    : Tanrufquellebasis(Tanrufquelle::baresip, std::move(anruf), std::move(stand), parent), adresse_(std::move(adresse))
{
    stand_.ort = adresse_;
    wiederholung_ = new QTimer(this);
    wiederholung_->setSingleShot(true);
    connect(wiederholung_, &QTimer::timeout, this, &Tsoftphonequelle::verbinden);
    frist_ = new QTimer(this);
    frist_->setSingleShot(true);
    connect(frist_, &QTimer::timeout, this, [this] { trennen("keine Antwort"); });
    weiterlesen_ = new QTimer(this);
    weiterlesen_->setSingleShot(true);
    connect(weiterlesen_, &QTimer::timeout, this, &Tsoftphonequelle::lesen);
    // Not from the caller's own call: the first state it tells comes from the loop.
    wiederholung_->start(0);
}

Tsoftphonequelle::~Tsoftphonequelle()
{
    schliessen();
}

void Tsoftphonequelle::stoppen()
{
    gestoppt_ = true;
    wiederholung_->stop();
    schliessen();
    std::vector<Tanrufmeldung> aus;
    leser_.getrennt(aus);
    weitergeben(aus);
    standentfernen();
}

namespace {

// Why a connection was not begun: the address is none (nothing to try again), or the
// system refused it.
enum class Tverbindungsfehler { system, adresse };

// A non-blocking TCP connection to an address as the settings hold it, begun: the
// socket, or why there is none.
Twert<int> verbindungbeginnen(const std::string& text)
{
    const auto adresse = softphoneadresse(text);
    if (!adresse)
        return Tergebnis::fehler(Tverbindungsfehler::adresse, "keine Adresse der Form Rechner:Port");
    // Addresses only, never a name to look up: nothing here waits for a name server.
    const std::string host = adresse->lokal && adresse->host.find_first_not_of("0123456789.:") != std::string::npos
                                 ? std::string("127.0.0.1")  // "localhost"
                                 : adresse->host;
    addrinfo hinweis{};
    hinweis.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    hinweis.ai_socktype = SOCK_STREAM;
    addrinfo* ziel = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(adresse->port).c_str(), &hinweis, &ziel) != 0 || !ziel)
        return Tergebnis::fehler(Tverbindungsfehler::adresse, "keine Adresse der Form Rechner:Port");
    Tdeskriptor sock(::socket(ziel->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    int ergebnis = -1, fehler = errno;
    if (sock.fd() >= 0) {
        ergebnis = ::connect(sock.fd(), ziel->ai_addr, ziel->ai_addrlen);
        fehler = errno;
    }
    ::freeaddrinfo(ziel);
    if (sock.fd() < 0 || (ergebnis != 0 && fehler != EINPROGRESS))
        return Tergebnis::systemfehler(fehler);
    return sock.loslassen();
}

}  // namespace

void Tsoftphonequelle::verbinden()
{
    if (gestoppt_ || fd_ >= 0)
        return;
    const Twert<int> begonnen = verbindungbeginnen(adresse_);
    if (!begonnen && begonnen.art<Tverbindungsfehler>() == Tverbindungsfehler::adresse) {
        // Nothing to try again: the settings name no address.
        standsetzen({adresse_, begonnen.ergebnis(), leser_.verworfen(), leser_.uebergangen()});
        return;
    }
    if (!begonnen) {
        trennen(begonnen.grund());
        return;
    }
    fd_ = *begonnen;
    schreibmelder_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
    connect(schreibmelder_, &QSocketNotifier::activated, this, &Tsoftphonequelle::verbindungfertig);
    frist_->start(verbindungsfrist);
}

void Tsoftphonequelle::verbindungfertig()
{
    if (fd_ < 0)
        return;
    if (!verbunden_) {
        int fehler = 0;
        socklen_t laenge = sizeof fehler;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &fehler, &laenge) != 0)
            fehler = errno;
        if (fehler != 0) {
            trennen(systemgrund(fehler));
            return;
        }
        frist_->stop();
        verbunden_ = true;
        lesemelder_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(lesemelder_, &QSocketNotifier::activated, this, &Tsoftphonequelle::lesen);
        // The calls that run already, with how long each has run.
        ausgang_ = Tbaresipleser::anfragen();
    }
    senden();
}

void Tsoftphonequelle::senden()
{
    while (!ausgang_.empty()) {
        const ssize_t n = ::send(fd_, ausgang_.data(), ausgang_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            ausgang_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        trennen(systemgrund(errno));
        return;
    }
    if (schreibmelder_)
        schreibmelder_->setEnabled(!ausgang_.empty());
}

void Tsoftphonequelle::lesen()
{
    char puffer[4096];
    while (fd_ >= 0 && verbunden_) {
        // A flood is read no faster than the bounds allow; the kernel holds the rest
        // and the sender waits.
        const int64_t jetzt = msjetzt();
        if (!bytes_.frei(jetzt) || !meldungen_.frei(jetzt)) {
            lesemelder_->setEnabled(false);
            weiterlesen_->start(static_cast<int>(std::max(bytes_.wartezeit(jetzt), meldungen_.wartezeit(jetzt))));
            return;
        }
        const std::size_t menge = std::clamp<std::size_t>(static_cast<std::size_t>(bytes_.verfuegbar(jetzt)), 1, sizeof puffer);
        const ssize_t n = ::recv(fd_, puffer, menge, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            lesemelder_->setEnabled(true);
            return;
        }
        if (n < 0) {
            trennen(systemgrund(errno));
            return;
        }
        if (n == 0) {
            trennen("vom Softphone geschlossen");
            return;
        }
        bytes_.nehmen(static_cast<double>(n));
        std::vector<Tanrufmeldung> aus;
        leser_.einlesen(std::string_view(puffer, static_cast<std::size_t>(n)), aus);
        meldungen_.nehmen(static_cast<double>(aus.size()));
        if (leser_.antwortet())
            versuche_ = 0;
        weitergeben(aus);
        if (leser_.gestoert()) {
            trennen("fehlerhafte Daten, keine Steuerung von baresip (ctrl_tcp)");
            return;
        }
        // Reached once it speaks ctrl_tcp: a peer that sends nothing sound is never "verbunden".
        if (leser_.antwortet())
            standsetzen({adresse_, {}, leser_.verworfen(), leser_.uebergangen()});
    }
}

void Tsoftphonequelle::schliessen()
{
    // Called from the notifiers' own signals: they go once control is back in the loop.
    for (QSocketNotifier** melder : {&lesemelder_, &schreibmelder_})
        if (*melder) {
            (*melder)->setEnabled(false);
            (*melder)->deleteLater();
            *melder = nullptr;
        }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    verbunden_ = false;
    ausgang_.clear();
    frist_->stop();
    weiterlesen_->stop();
}

void Tsoftphonequelle::trennen(const std::string& grund)
{
    schliessen();
    std::vector<Tanrufmeldung> aus;
    leser_.getrennt(aus);
    weitergeben(aus);
    standsetzen({adresse_, Tergebnis::fehler(grund), leser_.verworfen(), leser_.uebergangen()});
    if (gestoppt_)
        return;
    // A restarted softphone is found again within a few seconds; a missing one costs a
    // try every few seconds.
    const int pause = versuche_ < 3 ? 1000 << versuche_ : hoechstpause;
    ++versuche_;
    wiederholung_->start(std::min(pause, hoechstpause));
}

// ---------------------------------------------------------------- the choice

Tanrufquellen::Tanrufquellen(Tanrufempfang anruf, Tquellenstandempfang stand, QObject* parent)
    : QObject(parent), anruf_(std::move(anruf)), stand_(std::move(stand))
{
}

Tanrufquellen::~Tanrufquellen() = default;

void Tanrufquellen::einstellen(const Tanrufquellenwahl& wahl, const std::string& softphone)
{
    // Another address is another connection.
    if (auto* q = static_cast<Tsoftphonequelle*>(quelle(Tanrufquelle::baresip)); q && q->adresse() != softphone)
        setzen(Tanrufquelle::baresip, false, {});
    setzen(Tanrufquelle::baresip, wahl.baresip,
           [&] { return new Tsoftphonequelle(softphone, anruf_, stand_, this); });
    setzen(Tanrufquelle::modemmanager, wahl.modemmanager, [&] { return new Tmodemmanagerquelle(anruf_, stand_, this); });
    setzen(Tanrufquelle::ofono, wahl.ofono, [&] { return new Tofonoquelle(anruf_, stand_, this); });
}

void Tanrufquellen::setzen(Tanrufquelle art, bool an, const std::function<Tanrufquellebasis*()>& machen)
{
    Tanrufquellebasis*& q = quellen_[static_cast<std::size_t>(art)];
    if (an && !q) {
        q = machen();
    } else if (!an && q) {
        q->stoppen();
        q->deleteLater();
        q = nullptr;
    }
}
