/*
 * Drives one Twahlvorgang from three sides: the user's calls, what the port reports and the
 * wahltakt timer. Whatever may change the dial-out ends in nachsehen, which compares the state
 * with the one last seen, starts or stops the timers and emits the signals. The dial tone has a
 * timer of its own that changes no state.
 */
#include "platform/waehlsteuerung.h"

#include <QTimer>

#include "platform/modemport.h"

// port_ must stay declared before vorgang_, whose constructor is given *port_.
Twahlsteuerung::Twahlsteuerung(const Tuhr& uhr, std::function<void(const std::string&)> tonspielen,
                               std::filesystem::path sperrordner, QObject* parent)
    : QObject(parent), tonspielen_(std::move(tonspielen)), port_(new Tmodemport(this)),
      vorgang_(std::make_unique<Twahlvorgang>(uhr, *port_, std::move(sperrordner))),
      freitimer_(new QTimer(this)), takt_(new QTimer(this))
{
    freitimer_->setObjectName("freitimer");
    freitimer_->setInterval(freitimerintervall);
    connect(freitimer_, &QTimer::timeout, this, &Twahlsteuerung::freitimerTimer);
    takt_->setObjectName("wahltakt");
    takt_->setInterval(wahltakt);
    connect(takt_, &QTimer::timeout, this, &Twahlsteuerung::wahltaktTimer);
    connect(port_, &Tmodemport::empfangen, this, [this](const QByteArray& bytes) {
        vorgang_->empfangen(std::string_view(bytes.constData(), size_t(bytes.size())));
        nachsehen();
    });
    connect(port_, &Tmodemport::ausgefallen, this, [this](const QString& grund) {
        vorgang_->leitungsfehler(grund.toStdString());
        nachsehen();
    });
}

Twahlsteuerung::~Twahlsteuerung()
{
    // Hung up before the port goes; what the port tells meanwhile reaches nobody.
    port_->disconnect(this);
    vorgang_.reset();
}

Tergebnis Twahlsteuerung::waehlen(const std::string& geraet, const Twahlauftrag& auftrag)
{
    Tergebnis begonnen = vorgang_->beginnen(geraet, auftrag);
    if (begonnen) {
        takt_->start();
        freitimer_->start();
        // Played here because the timer first fires after its 5000 ms.
        tonspielen_("freizeic.wav");
    }
    nachsehen();
    return begonnen;
}

void Twahlsteuerung::auflegen()
{
    vorgang_->auflegen();
    nachsehen();
}

bool Twahlsteuerung::haeltport() const
{
    return vorgang_->haeltport();
}

std::optional<bool> Twahlsteuerung::eigenerdcd(const std::string& geraet) const
{
    return vorgang_->eigenerdcd(geraet);
}

bool Twahlsteuerung::aktiv() const
{
    return vorgang_->aktiv();
}

QString Twahlsteuerung::zustandstext() const
{
    return QString::fromStdString(vorgang_->zustandstext());
}

QString Twahlsteuerung::meldung() const
{
    return QString::fromStdString(vorgang_->meldung());
}

void Twahlsteuerung::freitimerTimer()
{
    // No tone while the line is free between two tries.
    if (vorgang_->aktiv() && vorgang_->stand() != Twahlstand::pause)
        tonspielen_("freizeic.wav");
}

void Twahlsteuerung::wahltaktTimer()
{
    vorgang_->ticken();
    nachsehen();
}

void Twahlsteuerung::nachsehen()
{
    const bool aktiv = vorgang_->aktiv();
    const QString text = zustandstext();
    const bool geendet = warAktiv_ && !aktiv;
    const bool geaendert = aktiv != warAktiv_ || text != letztertext_;
    // Stored before the signals go out, so that a slot calling waehlen or auflegen compares with
    // the new state.
    warAktiv_ = aktiv;
    letztertext_ = text;
    // Further down takt_ is started only when idle: start() on a running QTimer begins its 200 ms
    // anew, and bytes arriving faster than that would keep putting off wahltaktTimer.
    if (!aktiv)
        freitimer_->stop();
    // The hang-up goes on after the dial-out ended, until the port is closed.
    if (!aktiv && !vorgang_->haeltport())
        takt_->stop();
    else if (!takt_->isActive())
        takt_->start();
    if (geaendert)
        emit zustandgeaendert();
    // An end without a message, as after auflegen, is told by zustandgeaendert alone.
    if (geendet && !vorgang_->meldung().empty())
        emit beendet(meldung());
}
