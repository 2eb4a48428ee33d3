#include "platform/modemmanager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QtGlobal>

namespace {

constexpr int busfrist = 500;  // ms for the bus's answer

}  // namespace

bool modemmanageraktiv()
{
    // A connection of its own, so a bus that comes up later is found at the next look.
    const QString name = QStringLiteral("kostometer-modemmanager");
    bool aktiv = false;
    {
        // The address read now: the bus library reads the variable once for the whole run.
        const QByteArray umgebung = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        const QString adresse = umgebung.isEmpty() ? QStringLiteral("unix:path=/var/run/dbus/system_bus_socket")
                                                   : QString::fromLocal8Bit(umgebung);
        QDBusConnection bus = QDBusConnection::connectToBus(adresse, name);
        if (bus.isConnected()) {
            QDBusMessage frage = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
            frage << QStringLiteral("org.freedesktop.ModemManager1");
            const QDBusMessage antwort = bus.call(frage, QDBus::Block, busfrist);
            aktiv = antwort.type() == QDBusMessage::ReplyMessage && !antwort.arguments().isEmpty() &&
                    antwort.arguments().first().toBool();
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return aktiv;
}
