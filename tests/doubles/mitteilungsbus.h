// A private session bus with python3-dbusmock's notification daemon on it. Made before the
// meter first asks for notifications, it is the session bus that they reach; the calls the
// daemon took are read back from the mock.
#pragma once
#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QVariantMap>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// Starts a bus daemon, reads the address it prints, puts that into DBUS_SESSION_BUS_ADDRESS and
// starts the mock, which inherits it; a connection of its own then waits for the mock's name and
// later fetches the recorded calls. A setup step that fails leaves its reason in grund_, so a test
// asks grund() first. The destructor stops both processes and puts the old address back.
class Tmitteilungsbus {
public:
    // One Notify the daemon took.
    struct Aufruf {
        QString name;
        // The id of an earlier notification that this one replaces; 0 for a new one.
        uint ersetzt = 0;
        QString symbol;
        QString titel;
        QString text;
        QVariantMap hinweise;
    };

    Tmitteilungsbus()
    {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) {
            grund_ = "no dbus-daemon (package dbus)";
            return;
        }
        // Debian's interpreter, which has the package; a python of the user's may not.
        const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        QProcess pruefen;
        pruefen.start(python, {"-c", "import dbusmock"});
        if (!pruefen.waitForFinished(10000) || pruefen.exitCode() != 0) {
            grund_ = "no python3-dbusmock";
            return;
        }
        // --nofork keeps the daemon our child, so the destructor can stop it; it prints its
        // address to standard output, the line read below.
        bus_.start(daemon, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        if (!bus_.waitForStarted(5000) || !bus_.waitForReadyRead(5000)) {
            grund_ = "dbus-daemon does not start";
            return;
        }
        adresse_ = QString::fromUtf8(bus_.readLine()).trimmed();
        // Kept as an optional because a variable that was not set has to be unset again, not left
        // empty.
        alteadresse_ = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::optional<std::string>(std::getenv("DBUS_SESSION_BUS_ADDRESS")) : std::nullopt;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", adresse_.toUtf8().constData(), 1);
        mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mock_.start(python, {"-m", "dbusmock", "--template", "notification_daemon"});
        verbindung_ = QDBusConnection::connectToBus(adresse_, "mitteilungsbus-beobachter");
        // Polls every 50 ms for at most 10 s. interface() is null without a connection, hence the
        // order of the two tests.
        for (QDeadlineTimer frist(10000); !frist.hasExpired(); QThread::msleep(50))
            if (verbindung_.isConnected() && verbindung_.interface()->isServiceRegistered(dienst))
                return;
        grund_ = "the notification daemon of dbusmock does not come up";
    }
    ~Tmitteilungsbus()
    {
        QDBusConnection::disconnectFromBus("mitteilungsbus-beobachter");
        // The mock goes first, as it is a client of the bus.
        for (QProcess* p : {&mock_, &bus_}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(1000);
        }
        // adresse_ is still empty when the setup failed before the variable was changed, which is
        // then left alone.
        if (!adresse_.isEmpty())
            alteadresse_ ? ::setenv("DBUS_SESSION_BUS_ADDRESS", alteadresse_->c_str(), 1)
                         : ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // Why it cannot run; empty when it runs.
    const std::string& grund() const { return grund_; }

    // The Notify calls so far, oldest first.
    std::vector<Aufruf> aufrufe()
    {
        std::vector<Aufruf> liste;
        // An empty list stands for a failed call as well as for no notifications.
        const QDBusMessage antwort = verbindung_.call(QDBusMessage::createMethodCall(
            dienst, "/org/freedesktop/Notifications", "org.freedesktop.DBus.Mock", "GetCalls"));
        if (antwort.type() != QDBusMessage::ReplyMessage || antwort.arguments().isEmpty())
            return liste;
        // a(tsav): the time, the method and its arguments.
        const QDBusArgument feld = antwort.arguments().at(0).value<QDBusArgument>();
        feld.beginArray();
        while (!feld.atEnd()) {
            quint64 zeit = 0;
            QString methode;
            QVariantList argumente;
            feld.beginStructure();
            feld >> zeit >> methode >> argumente;
            feld.endStructure();
            // The structure is closed before this test, so skipping an entry still leaves the
            // cursor at the next one. Of the eight arguments, 5 and 7, the actions and the expiry
            // time, are not kept.
            if (methode != "Notify" || argumente.size() < 8)
                continue;
            Aufruf a;
            a.name = argumente[0].toString();
            a.ersetzt = argumente[1].toUInt();
            a.symbol = argumente[2].toString();
            a.titel = argumente[3].toString();
            a.text = argumente[4].toString();
            // Nested in a variant, the map arrives still marshalled as a QDBusArgument, which
            // qdbus_cast unpacks.
            qdbus_cast<QVariantMap>(argumente[6]).swap(a.hinweise);
            liste.push_back(a);
        }
        feld.endArray();
        return liste;
    }

private:
    static constexpr const char* dienst = "org.freedesktop.Notifications";
    QProcess bus_;
    QProcess mock_;
    QString adresse_;
    std::optional<std::string> alteadresse_;
    QDBusConnection verbindung_{QString()};
    std::string grund_;
};
