// The sources of calls beside the carrier watch, on the user-interface thread without
// ever blocking it: the softphone baresip over its TCP control socket, ModemManager and
// oFono on the system bus. Each connects, listens, reconnects when the other side
// restarts, and hands the calls and its state to the application; the rules are the
// core's (modem/baresip.h, modem/dbusanrufe.h).
#pragma once
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modem/anrufe.h"
#include "modem/baresip.h"
#include "modem/dbusanrufe.h"
#include "settings/einstellungen.h"

class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;
class QSocketNotifier;
class QTimer;

using Tanrufempfang = std::function<void(Tanrufquelle, const Tanrufmeldung&)>;
using Tquellenstandempfang = std::function<void(Tanrufquelle, const std::optional<Tquellenstand>&)>;

// What every source shares: where its calls and its state go.
class Tanrufquellebasis : public QObject {
    Q_OBJECT
public:
    Tanrufquellebasis(Tanrufquelle art, Tanrufempfang anruf, Tquellenstandempfang stand, QObject* parent);
    Tanrufquelle art() const { return art_; }
    const Tquellenstand& stand() const { return stand_; }
    // Stops: its calls end (told), and it says that it no longer runs.
    virtual void stoppen() = 0;

protected:
    void weitergeben(const std::vector<Tanrufmeldung>& meldungen);
    // Told only when it changed.
    void standsetzen(Tquellenstand stand);
    void standentfernen();
    int64_t msjetzt() const { return uhr_.elapsed(); }

    Tquellenstand stand_;

private:
    Tanrufquelle art_;
    Tanrufempfang anruf_;
    Tquellenstandempfang standempfang_;
    QElapsedTimer uhr_;
    bool gemeldet_ = false;
};

// baresip's ctrl_tcp: netstrings of JSON over TCP, read at a bounded rate.
class Tsoftphonequelle final : public Tanrufquellebasis {
    Q_OBJECT
public:
    // Bytes a second and at once; messages that begin or end a call a second and at once.
    static constexpr double bytesjesekunde = 512 * 1024, bytesvorrat = 64 * 1024;
    static constexpr double meldungenjesekunde = 20, meldungenvorrat = 20;
    static constexpr int verbindungsfrist = 5000;  // ms to connect
    static constexpr int hoechstpause = 5000;      // ms between tries, at most

    Tsoftphonequelle(std::string adresse, Tanrufempfang anruf, Tquellenstandempfang stand, QObject* parent = nullptr);
    ~Tsoftphonequelle() override;
    void stoppen() override;
    const std::string& adresse() const { return adresse_; }
    bool verbunden() const { return verbunden_; }

private:
    void verbinden();
    void verbindungfertig();
    void senden();
    void lesen();
    void trennen(const std::string& grund);
    void schliessen();

    std::string adresse_;
    int fd_ = -1;
    bool verbunden_ = false;
    bool gestoppt_ = false;
    int versuche_ = 0;
    std::string ausgang_;  // requests not yet sent
    QSocketNotifier* lesemelder_ = nullptr;
    QSocketNotifier* schreibmelder_ = nullptr;
    QTimer* wiederholung_ = nullptr;
    QTimer* frist_ = nullptr;
    QTimer* weiterlesen_ = nullptr;
    Tbaresipleser leser_;
    Tflutbremse bytes_{bytesjesekunde, bytesvorrat};
    Tflutbremse meldungen_{meldungenjesekunde, meldungenvorrat};
};

// What a D-Bus source shares: its own connection to the system bus, the service's
// coming and going, a bounded rate of signals and a full listing after a flood.
class Tdbusquelle : public Tanrufquellebasis {
    Q_OBJECT
public:
    static constexpr double signalejesekunde = 50, signalevorrat = 100;
    static constexpr int buspruefung = 5000;  // ms: is the bus still there, or back

    // verfolger: the rules of the service's calls, a member of the source made from this.
    Tdbusquelle(Tanrufquelle art, QString dienst, Tdbusverfolger& verfolger, Tanrufempfang anruf,
                Tquellenstandempfang stand, QObject* parent);
    ~Tdbusquelle() override;
    void stoppen() override;

protected slots:
    // A call object gone (CallDeleted, CallRemoved: its path first).
    void anrufweg(const QDBusMessage& nachricht);

protected:
    // The service's signals to this object, on the connection given.
    virtual void signaleverbinden(QDBusConnection& bus) = 0;
    // Lists every call anew: its paths go to listingpfad, and the calls not among them end
    // once every answer has come.
    virtual void auflisten() = 0;

    // A signal may be handled: false while the rate is over its bound (the signal is then
    // dropped, counted, and a full listing follows once the flood has passed).
    bool signalannehmen();
    void verworfen();  // a signal or answer of the wrong form
    // Asynchronous call; fertig gets the reply unless the listing or the connection is outdated.
    void rufen(const QDBusMessage& aufruf, std::function<void(const QDBusMessage&)> fertig);
    // A listing of its own: answers still awaited, paths met so far.
    void listingbeginnen();
    void listingpfad(const std::string& pfad) { listingpfade_.push_back(pfad); }
    QDBusConnection& bus() { return bus_; }
    const QString dienst_;

private:
    Tdbusverfolger& verfolger_;
    void busverbinden();
    void pruefen();
    void dienstda(bool da);
    void rufende();

    QString busname_;
    QDBusConnection bus_;
    QDBusServiceWatcher* waechter_ = nullptr;
    QTimer* pruefuhr_ = nullptr;
    QTimer* abgleichuhr_ = nullptr;
    Tflutbremse signale_{signalejesekunde, signalevorrat};
    bool da_ = false;
    bool abgleichoffen_ = false;
    uint64_t generation_ = 0;  // answers of an older listing or connection are dropped
    int offen_ = 0;           // answers of the current listing still awaited
    bool listing_ = false;
    std::vector<std::string> listingpfade_;
};

// ModemManager: org.freedesktop.ModemManager1, the modems' Voice interface and its Call objects.
class Tmodemmanagerquelle final : public Tdbusquelle {
    Q_OBJECT
public:
    Tmodemmanagerquelle(Tanrufempfang anruf, Tquellenstandempfang stand, QObject* parent = nullptr);

private slots:
    void anrufhinzu(const QDBusMessage& nachricht);
    void eigenschaften(const QDBusMessage& nachricht);
    void zustand(const QDBusMessage& nachricht);

private:
    void signaleverbinden(QDBusConnection& bus) override;
    void auflisten() override;
    void anruflesen(const QString& pfad);
    Tmodemmanagerverfolger mm_;
};

// oFono: org.ofono, its modems' VoiceCallManager and their VoiceCall objects.
class Tofonoquelle final : public Tdbusquelle {
    Q_OBJECT
public:
    Tofonoquelle(Tanrufempfang anruf, Tquellenstandempfang stand, QObject* parent = nullptr);

private slots:
    void anrufhinzu(const QDBusMessage& nachricht);
    void eigenschaft(const QDBusMessage& nachricht);
    void modemgeaendert(const QDBusMessage& nachricht);

private:
    void signaleverbinden(QDBusConnection& bus) override;
    void auflisten() override;
    Tofonoverfolger ofono_;
};

// The sources the settings choose, started and stopped as the choice changes.
class Tanrufquellen : public QObject {
    Q_OBJECT
public:
    Tanrufquellen(Tanrufempfang anruf, Tquellenstandempfang stand, QObject* parent = nullptr);
    ~Tanrufquellen() override;
    // wahl.traeger is the tick's own and not looked at here.
    void einstellen(const Tanrufquellenwahl& wahl, const std::string& softphone);
    Tanrufquellebasis* quelle(Tanrufquelle art) const { return quellen_[static_cast<std::size_t>(art)]; }

private:
    void setzen(Tanrufquelle art, bool an, const std::function<Tanrufquellebasis*()>& machen);
    Tanrufempfang anruf_;
    Tquellenstandempfang stand_;
    std::array<Tanrufquellebasis*, anrufquellenanzahl> quellen_{};
};
