/*
 * Sends desktop notifications over D-Bus without blocking on the notification service, with at
 * most one Notify call under way. A request first checks that the service can be reached, then
 * goes out at once or is parked until the pending answer arrives. That answer brings the number
 * which the next call passes along, so that it replaces the notification on screen.
 */
#include "platform/mitteilung.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const char* const dienst = "org.freedesktop.Notifications";
const char* const objekt = "/org/freedesktop/Notifications";
// A connection of its own, made when first needed, so the start waits for no bus.
const char* const verbindungsname = "kostometer-mitteilung";
// Normal urgency: the desktop decides how long it stays.
constexpr uchar dringlichkeit = 1;

QDBusConnection bus()
{
    // Looks the connection up by name; it is connected only after verfuegbar() has opened it.
    return QDBusConnection(QString::fromLatin1(verbindungsname));
}

}  // namespace

Tmitteilung::Tmitteilung(QObject* parent) : QObject(parent)
{
}

Tmitteilung::~Tmitteilung()
{
    if (verbunden_)
        QDBusConnection::disconnectFromBus(QString::fromLatin1(verbindungsname));
}

bool Tmitteilung::verfuegbar()
{
    // One attempt per object: the flag is set even when connecting fails.
    if (!verbunden_) {
        verbunden_ = true;
        // The address as the session has it now; the bus library would keep the first it saw.
        const QString adresse = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        if (adresse.isEmpty())
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString::fromLatin1(verbindungsname));
        else
            QDBusConnection::connectToBus(adresse, QString::fromLatin1(verbindungsname));
    }
    QDBusConnection b = bus();
    if (!b.isConnected() || !b.interface())
        return false;
    if (b.interface()->isServiceRegistered(QString::fromLatin1(dienst)))
        return true;
    // A service not yet running counts too, as the bus starts it on the first call; a failed reply
    // counts as none.
    const QDBusReply<QStringList> startbar = b.interface()->call(QStringLiteral("ListActivatableNames"));
    return startbar.isValid() && startbar.value().contains(QString::fromLatin1(dienst));
}

Tergebnis Tmitteilung::zeigen(const QString& titel, const QString& text)
{
    if (!verfuegbar())
        return Tergebnis::fehler("Kein Benachrichtigungsdienst auf dem Sitzungsbus");
    // Say A is under way when B and C come: C overwrites B, and if A is answered with 7, C goes
    // out replacing 7.
    if (wartet_)
        naechste_ = std::pair(titel, text);  // only the newest goes, with the number of the one before
    else
        senden(titel, text);
    return {};
}

void Tmitteilung::senden(const QString& titel, const QString& text)
{
    QDBusMessage aufruf = QDBusMessage::createMethodCall(QString::fromLatin1(dienst), QString::fromLatin1(objekt),
                                                         QString::fromLatin1(dienst), QStringLiteral("Notify"));
    QVariantMap hinweise;
    hinweise.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(mitteilungseintrag));
    hinweise.insert(QStringLiteral("urgency"), QVariant::fromValue(dringlichkeit));
    // Number 0 asks for a new notification; -1 leaves the display time to the service. The
    // argument types must match Notify's signature.
    aufruf << QString::fromLatin1(mitteilungsname) << nummer_ << QString::fromLatin1(mitteilungssymbol) << titel
           << text << QStringList() << hinweise << int(-1);
    wartet_ = true;
    auto* antwort = new QDBusPendingCallWatcher(bus().asyncCall(aufruf), this);
    connect(antwort, &QDBusPendingCallWatcher::finished, this, &Tmitteilung::beantwortet);
}

void Tmitteilung::beantwortet(QDBusPendingCallWatcher* antwort)
{
    antwort->deleteLater();
    // Cleared on errors too, or later texts would stay parked; the old number is then kept.
    wartet_ = false;
    const QDBusPendingReply<uint> nummer = *antwort;
    if (nummer.isValid()) {
        nummer_ = nummer.value();
        emit gezeigt(nummer_);
    }
    if (naechste_) {
        const auto [titel, text] = *naechste_;
        // The texts were copied above, so emptying the slot leaves them intact.
        naechste_.reset();
        senden(titel, text);
    }
}
