// ModemManager and oFono on the system bus, asked and heard without ever waiting for them.
#include "platform/anrufquellen.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDateTime>
#include <QTimer>

namespace {

// Qt ends a call that gets no answer in this time with an error message, so a silent service
// leaves no listing waiting for ever.
constexpr int antwortfrist = 5000;  // ms for an answer of the bus

const QString dbusdienst = QStringLiteral("org.freedesktop.DBus");
const QString eigenschaftenschnittstelle = QStringLiteral("org.freedesktop.DBus.Properties");

const QString mmdienst = QStringLiteral("org.freedesktop.ModemManager1");
const QString mmpfad = QStringLiteral("/org/freedesktop/ModemManager1");
const QString mmvoice = QStringLiteral("org.freedesktop.ModemManager1.Modem.Voice");
const QString mmcall = QStringLiteral("org.freedesktop.ModemManager1.Call");
const QString objektverwaltung = QStringLiteral("org.freedesktop.DBus.ObjectManager");

const QString ofonodienst = QStringLiteral("org.ofono");
const QString ofonomanager = QStringLiteral("org.ofono.Manager");
const QString ofonomodem = QStringLiteral("org.ofono.Modem");
const QString ofonoanrufe = QStringLiteral("org.ofono.VoiceCallManager");
const QString ofonoanruf = QStringLiteral("org.ofono.VoiceCall");

// An argument of a message of the form given, else nullopt.
std::optional<QDBusArgument> argument(const QDBusMessage& m, int i, const char* signatur)
{
    // QtDBus unpacks simple types by itself but hands containers such as a{sv} over as a
    // QDBusArgument still to be read. The signature is compared before anything is streamed out,
    // so the callers can read the fixed layout without checking each step.
    if (m.arguments().size() <= i)
        return std::nullopt;
    const QVariant v = m.arguments().at(i);
    if (v.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    QDBusArgument a = v.value<QDBusArgument>();
    if (a.currentSignature() != QLatin1String(signatur))
        return std::nullopt;
    return a;
}

std::optional<QString> pfadvon(const QDBusMessage& m, int i)
{
    // Only a real object path (D-Bus type o) passes; a plain string that looks like a path gives
    // nullopt.
    if (m.arguments().size() <= i || m.arguments().at(i).userType() != qMetaTypeId<QDBusObjectPath>())
        return std::nullopt;
    return m.arguments().at(i).value<QDBusObjectPath>().path();
}

std::optional<QString> textvon(const QVariant& v)
{
    if (v.userType() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<int32_t> zahlvon(const QVariant& v)
{
    // Signed and unsigned 32-bit values both pass; text, booleans and other widths give nullopt.
    if (v.userType() != QMetaType::Int && v.userType() != QMetaType::UInt)
        return std::nullopt;
    return static_cast<int32_t>(v.toInt());
}

QVariantMap abbildvon(const QDBusArgument& a)
{
    // The caller must have checked the signature a{sv} first, as argument() does.
    QVariantMap m;
    a >> m;
    return m;
}

// The members of a{sv} as oFono's calls have them; nullopt for the wrong form.
Tofonoanrufwerte ofonowerte(const QVariantMap& m, bool& fehler)
{
    // A key that is absent is no fault: its field stays empty, so a map holding only "State"
    // yields only zustand. A key of the wrong type also leaves its field empty but sets fehler.
    // That flag is never cleared here, so the caller has to start it as false.
    Tofonoanrufwerte w;
    const auto nehmen = [&](const char* name, std::optional<std::string>& feld) {
        const auto it = m.find(QLatin1String(name));
        if (it == m.end())
            return;
        if (const auto t = textvon(*it))
            feld = t->toStdString();
        else
            fehler = true;
    };
    nehmen("State", w.zustand);
    nehmen("LineIdentification", w.nummer);
    nehmen("StartTime", w.startzeit);
    return w;
}

Tmmanrufwerte mmwerte(const QVariantMap& m, bool& fehler)
{
    // Same contract as ofonowerte: absent keys leave their fields empty, wrong types set fehler,
    // and the remaining fields are still read.
    Tmmanrufwerte w;
    const auto zahl = [&](const char* name, std::optional<int32_t>& feld) {
        const auto it = m.find(QLatin1String(name));
        if (it == m.end())
            return;
        if (const auto z = zahlvon(*it))
            feld = *z;
        else
            fehler = true;
    };
    zahl("State", w.zustand);
    zahl("Direction", w.richtung);
    if (const auto it = m.find(QStringLiteral("Number")); it != m.end()) {
        if (const auto t = textvon(*it))
            w.nummer = t->toStdString();
        else
            fehler = true;
    }
    return w;
}

}  // namespace

// ---------------------------------------------------------------- the bus

Tdbusquelle::Tdbusquelle(Tanrufquelle art, QString dienst, Tdbusverfolger& verfolger, Tanrufempfang anruf,
                         Tquellenstandempfang stand, QObject* parent)
    : Tanrufquellebasis(art, std::move(anruf), std::move(stand), parent), dienst_(std::move(dienst)),
      verfolger_(verfolger), busname_(QStringLiteral("kostometer-") + dienst_), bus_(QString())
{
    // verfolger_ refers to a member of the derived class that is not constructed yet at this
    // point; this constructor may keep the reference but must not call through it.
    pruefuhr_ = new QTimer(this);
    pruefuhr_->setInterval(buspruefung);
    connect(pruefuhr_, &QTimer::timeout, this, &Tdbusquelle::pruefen);
    abgleichuhr_ = new QTimer(this);
    abgleichuhr_->setSingleShot(true);
    connect(abgleichuhr_, &QTimer::timeout, this, [this] {
        // Cleared before the listing, so that a signal dropped from now on can schedule the next
        // one.
        abgleichoffen_ = false;
        if (da_)
            auflisten();
    });
    // Put off to the event loop because busverbinden calls signaleverbinden, and later auflisten,
    // which are pure virtual until the derived constructor has finished.
    QTimer::singleShot(0, this, &Tdbusquelle::busverbinden);
}

Tdbusquelle::~Tdbusquelle()
{
    // Nothing may go through verfolger_ here: the derived member behind it is already destroyed.
    // Ending the calls is therefore the work of stoppen(), which has to run while the object is
    // whole.
    delete waechter_;
    QDBusConnection::disconnectFromBus(busname_);
}

void Tdbusquelle::stoppen()
{
    pruefuhr_->stop();
    abgleichuhr_->stop();
    // Answers still on their way carry the old number, so rufen drops them and no call comes back
    // to life after the stop.
    ++generation_;
    da_ = false;
    std::vector<Tanrufmeldung> aus;
    // The ends of the calls are handed on before the state is withdrawn, so the receiver hears
    // them while the source still counts as running.
    verfolger_.weg(aus);
    weitergeben(aus);
    standentfernen();
    delete waechter_;
    waechter_ = nullptr;
    // This only gives up the name; the connection itself closes when the last QDBusConnection
    // object sharing it is gone, which is why bus_ is replaced by an empty one next.
    QDBusConnection::disconnectFromBus(busname_);
    bus_ = QDBusConnection(QString());
}

void Tdbusquelle::busverbinden()
{
    // Started before the attempt, so a failed one is repeated: after each interval pruefen finds
    // bus_ unconnected and comes back here.
    pruefuhr_->start();
    // A connection of its own, so one gone (a restarted bus) can be made anew.
    bus_ = QDBusConnection::connectToBus(QDBusConnection::SystemBus, busname_);
    // The name must be released after a failure, because connectToBus returns the existing
    // connection for a name it already knows. The error text is fetched before that.
    if (!bus_.isConnected()) {
        const QString grund = bus_.lastError().message();
        QDBusConnection::disconnectFromBus(busname_);
        standsetzen({{}, Tergebnis::fehler("kein Systembus" + (grund.isEmpty() ? std::string() : " (" + grund.toStdString() + ")")),
                     stand_.verworfen, stand_.uebergangen});
        return;
    }
    // Answers to calls made on an earlier connection no longer match from here on.
    ++generation_;
    // The watcher and the signals are set up before the question below is sent, so a service that
    // starts in between is not missed. If the watcher reports first, dienstda raises generation_
    // and the late answer to the question is dropped.
    waechter_ = new QDBusServiceWatcher(dienst_, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(waechter_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& neu) { dienstda(!neu.isEmpty()); });
    signaleverbinden(bus_);
    // Whether it runs now, asked without waiting for the answer.
    QDBusMessage frage = QDBusMessage::createMethodCall(dbusdienst, QStringLiteral("/org/freedesktop/DBus"), dbusdienst,
                                                        QStringLiteral("NameHasOwner"));
    frage << dienst_;
    rufen(frage, [this](const QDBusMessage& antwort) {
        // An error or a timeout counts as "not there"; the watcher still reports the service when
        // it appears.
        const bool da = antwort.type() == QDBusMessage::ReplyMessage && !antwort.arguments().isEmpty() &&
                        antwort.arguments().at(0).toBool();
        dienstda(da);
    });
}

void Tdbusquelle::pruefen()
{
    // A service that is merely absent does not lead past this line; the watcher deals with that.
    // Only a lost or never made connection does.
    if (bus_.isConnected())
        return;
    // The bus itself went away: the service with it, and the connection is made anew.
    if (waechter_) {
        // Ends the running calls before the connection is replaced. When the last attempt already
        // failed there is no watcher and there are no calls left to end, so this is skipped.
        dienstda(false);
        delete waechter_;
        waechter_ = nullptr;
    }
    QDBusConnection::disconnectFromBus(busname_);
    busverbinden();
}

void Tdbusquelle::dienstda(bool da)
{
    // Also reached when the service passes straight from one owner to another. The fresh listing
    // then replaces whatever was known, and calls it does not name end in rufende. The two
    // counters are carried over, since they belong to the source and not to one run of the
    // service.
    if (da) {
        da_ = true;
        standsetzen({{}, {}, stand_.verworfen, stand_.uebergangen});
        auflisten();
        return;
    }
    da_ = false;
    // Both lines abandon a listing in progress: its answers are outdated, and later calls through
    // rufen are not counted as part of it.
    ++generation_;
    listing_ = false;
    std::vector<Tanrufmeldung> aus;
    verfolger_.weg(aus);
    weitergeben(aus);
    standsetzen({{}, Tergebnis::fehler("l\xC3\xA4uft nicht (" + dienst_.toStdString() + " fehlt auf dem Systembus)"),
                 stand_.verworfen, stand_.uebergangen});
}

bool Tdbusquelle::signalannehmen()
{
    // Not counted as skipped: as long as the service is not known to run, nothing is lost, because
    // dienstda(true) lists every call anyway.
    if (!da_)
        return false;
    const int64_t jetzt = msjetzt();
    if (signale_.frei(jetzt)) {
        signale_.nehmen(1);
        return true;
    }
    // Dropped: what it said comes again with the listing once the flood has passed.
    Tquellenstand s = stand_;
    // The counter is raised in a copy, because standsetzen compares its argument with stand_ and
    // would see no change, and tell nobody, if stand_ itself were altered first.
    ++s.uebergangen;
    standsetzen(std::move(s));
    // One timer serves the whole flood; further dropped signals do not push it back. It runs 100
    // ms longer than the limiter's own wait, so a wait of 20 ms gives 120 ms. The listing it
    // starts does not pass through this check.
    if (!abgleichoffen_) {
        abgleichoffen_ = true;
        abgleichuhr_->start(static_cast<int>(signale_.wartezeit(jetzt)) + 100);
    }
    return false;
}

void Tdbusquelle::verworfen()
{
    Tquellenstand s = stand_;
    ++s.verworfen;
    standsetzen(std::move(s));
}

void Tdbusquelle::listingbeginnen()
{
    // Outdates every answer still awaited, those of single calls asked for after a signal
    // included. That is what allows offen_ to start at 0 again: no old answer can count it down.
    ++generation_;
    listing_ = true;
    offen_ = 0;
    listingpfade_.clear();
}

void Tdbusquelle::rufen(const QDBusMessage& aufruf, std::function<void(const QDBusMessage&)> fertig)
{
    // Both values are taken when the call is sent, since either may have changed by the time the
    // answer comes. Calls sent from inside fertig while a listing runs join that listing.
    const uint64_t generation = generation_;
    const bool imlisting = listing_;
    if (imlisting)
        ++offen_;
    auto* beobachter = new QDBusPendingCallWatcher(bus_.asyncCall(aufruf, antwortfrist), this);
    connect(beobachter, &QDBusPendingCallWatcher::finished, this,
            [this, beobachter, generation, imlisting, fertig = std::move(fertig)] {
                beobachter->deleteLater();
                // Dropped before anything is counted: offen_ already belongs to a newer listing or
                // to none.
                if (generation != generation_)
                    return;  // an older listing, or a service gone meanwhile
                const QDBusMessage antwort = beobachter->reply();
                // One failed answer is enough, even that of a single call's properties. rufende is
                // then not reached, so calls missing from the paths stay as they are; the other
                // answers are still evaluated by their fertig.
                if (imlisting && antwort.type() == QDBusMessage::ErrorMessage)
                    listing_ = false;  // an incomplete listing ends no call
                fertig(antwort);
                // Counted down only after fertig, because fertig may send further calls of the
                // same listing. With two calls behind the first answer offen_ goes 1, 3, 2, 1, 0,
                // and rufende runs once at the end; counting down first would reach 0 too early.
                if (imlisting && listing_ && --offen_ == 0)
                    rufende();
            });
}

void Tdbusquelle::rufende()
{
    // Reset before the results are handed on, so a call sent from now on is not counted into a
    // finished listing.
    listing_ = false;
    std::vector<Tanrufmeldung> aus;
    verfolger_.abgleichen(listingpfade_, aus);
    listingpfade_.clear();
    weitergeben(aus);
}

void Tdbusquelle::anrufweg(const QDBusMessage& nachricht)
{
    // One slot serves both services, since CallDeleted and CallRemoved each carry the object path
    // as first argument.
    if (!signalannehmen())
        return;
    const auto pfad = pfadvon(nachricht, 0);
    if (!pfad) {
        verworfen();
        return;
    }
    std::vector<Tanrufmeldung> aus;
    verfolger_.entfernt(pfad->toStdString(), aus);
    weitergeben(aus);
}

// ---------------------------------------------------------------- ModemManager

Tmodemmanagerquelle::Tmodemmanagerquelle(Tanrufempfang anruf, Tquellenstandempfang stand, QObject* parent)
    : Tdbusquelle(Tanrufquelle::modemmanager, mmdienst, mm_, std::move(anruf), std::move(stand), parent)
{
}

void Tmodemmanagerquelle::signaleverbinden(QDBusConnection& bus)
{
    // An empty path matches the signal from any object, so modems and calls that appear later are
    // heard without a new connection. The SLOT strings are resolved at run time, so a renamed slot
    // is not noticed by the compiler. A slot taking a QDBusMessage gets the whole message, with
    // the path of its sender.
    bus.connect(mmdienst, QString(), mmvoice, QStringLiteral("CallAdded"), this, SLOT(anrufhinzu(QDBusMessage)));
    bus.connect(mmdienst, QString(), mmvoice, QStringLiteral("CallDeleted"), this, SLOT(anrufweg(QDBusMessage)));
    bus.connect(mmdienst, QString(), eigenschaftenschnittstelle, QStringLiteral("PropertiesChanged"), this,
                SLOT(eigenschaften(QDBusMessage)));
    bus.connect(mmdienst, QString(), mmcall, QStringLiteral("StateChanged"), this, SLOT(zustand(QDBusMessage)));
}

void Tmodemmanagerquelle::auflisten()
{
    // Works in two stages: one answer with all objects of the service, then a GetAll for each call
    // named there. Both stages count as one listing.
    listingbeginnen();
    rufen(QDBusMessage::createMethodCall(mmdienst, mmpfad, objektverwaltung, QStringLiteral("GetManagedObjects")),
          [this](const QDBusMessage& antwort) {
              if (antwort.type() != QDBusMessage::ReplyMessage)
                  return;
              const auto objekte = argument(antwort, 0, "a{oa{sa{sv}}}");
              if (!objekte) {
                  verworfen();
                  return;
              }
              // Each modem with a Voice interface names its calls.
              objekte->beginMap();
              while (!objekte->atEnd()) {
                  QDBusObjectPath modem;
                  QMap<QString, QVariantMap> schnittstellen;
                  objekte->beginMapEntry();
                  *objekte >> modem >> schnittstellen;
                  // The entry has to be read and closed before any continue below, or the reader
                  // would not stand at the next modem.
                  objekte->endMapEntry();
                  const auto voice = schnittstellen.find(mmvoice);
                  if (voice == schnittstellen.end())
                      continue;
                  const QVariant anrufe = voice->value(QStringLiteral("Calls"));
                  // A missing "Calls" gives an invalid QVariant and fails here too. It is counted
                  // and only this modem is passed over.
                  if (anrufe.userType() != qMetaTypeId<QDBusArgument>() ||
                      anrufe.value<QDBusArgument>().currentSignature() != QLatin1String("ao")) {
                      verworfen();
                      continue;
                  }
                  for (const QDBusObjectPath& p : qdbus_cast<QList<QDBusObjectPath>>(anrufe)) {
                      // Noted before the properties are asked for, so the call counts as present
                      // in rufende whatever its answer contains.
                      listingpfad(p.path().toStdString());
                      anruflesen(p.path());
                  }
              }
              objekte->endMap();
          });
}

void Tmodemmanagerquelle::anruflesen(const QString& pfad)
{
    QDBusMessage frage = QDBusMessage::createMethodCall(mmdienst, pfad, eigenschaftenschnittstelle, QStringLiteral("GetAll"));
    frage << mmcall;
    rufen(frage, [this, pfad](const QDBusMessage& antwort) {
        if (antwort.type() != QDBusMessage::ReplyMessage)
            return;  // gone meanwhile
        const auto werte = argument(antwort, 0, "a{sv}");
        if (!werte) {
            verworfen();
            return;
        }
        // A field of the wrong type is counted, but the sound ones are still used.
        bool fehler = false;
        const Tmmanrufwerte w = mmwerte(abbildvon(*werte), fehler);
        if (fehler)
            verworfen();
        std::vector<Tanrufmeldung> aus;
        mm_.anruf(pfad.toStdString(), w, aus);
        weitergeben(aus);
    });
}

void Tmodemmanagerquelle::anrufhinzu(const QDBusMessage& nachricht)
{
    if (!signalannehmen())
        return;
    const auto pfad = pfadvon(nachricht, 0);
    if (!pfad) {
        verworfen();
        return;
    }
    // Only the path is taken from this signal; the call becomes known to mm_ when its properties
    // arrive.
    anruflesen(*pfad);
}

void Tmodemmanagerquelle::eigenschaften(const QDBusMessage& nachricht)
{
    // Stands before the filter below, so the modems' own property changes use up the permitted
    // rate as well.
    if (!signalannehmen())
        return;
    // Only a Call object's own properties; the modems tell their signal and more here too.
    if (nachricht.arguments().isEmpty() || nachricht.arguments().at(0).toString() != mmcall)
        return;
    const auto geaendert = argument(nachricht, 1, "a{sv}");
    if (!geaendert) {
        verworfen();
        return;
    }
    bool fehler = false;
    const Tmmanrufwerte w = mmwerte(abbildvon(*geaendert), fehler);
    if (fehler)
        verworfen();
    // A call whose properties have not come yet: all of them together, direction included.
    if (!mm_.kennt(nachricht.path().toStdString())) {
        // For an unknown call a change without "State" is ignored, and one with it triggers a full
        // read. The changed values themselves are not used then, as they may lack the direction.
        if (w.zustand)
            anruflesen(nachricht.path());
        return;
    }
    std::vector<Tanrufmeldung> aus;
    mm_.anruf(nachricht.path().toStdString(), w, aus);
    weitergeben(aus);
}

void Tmodemmanagerquelle::zustand(const QDBusMessage& nachricht)
{
    if (!signalannehmen())
        return;
    // StateChanged(i old, i new, u reason)
    if (nachricht.arguments().size() < 2) {
        verworfen();
        return;
    }
    const auto neu = zahlvon(nachricht.arguments().at(1));
    if (!neu) {
        verworfen();
        return;
    }
    // As in eigenschaften: a lone state says nothing of direction or number, so an unknown call is
    // read in full.
    if (!mm_.kennt(nachricht.path().toStdString())) {
        anruflesen(nachricht.path());
        return;
    }
    // Only the new state is filled in; the empty fields mean "not told", not "cleared".
    Tmmanrufwerte w;
    w.zustand = *neu;
    std::vector<Tanrufmeldung> aus;
    mm_.anruf(nachricht.path().toStdString(), w, aus);
    weitergeben(aus);
}

// ---------------------------------------------------------------- oFono

Tofonoquelle::Tofonoquelle(Tanrufempfang anruf, Tquellenstandempfang stand, QObject* parent)
    : Tdbusquelle(Tanrufquelle::ofono, ofonodienst, ofono_, std::move(anruf), std::move(stand), parent)
{
}

void Tofonoquelle::signaleverbinden(QDBusConnection& bus)
{
    bus.connect(ofonodienst, QString(), ofonoanrufe, QStringLiteral("CallAdded"), this, SLOT(anrufhinzu(QDBusMessage)));
    bus.connect(ofonodienst, QString(), ofonoanrufe, QStringLiteral("CallRemoved"), this, SLOT(anrufweg(QDBusMessage)));
    bus.connect(ofonodienst, QString(), ofonoanruf, QStringLiteral("PropertyChanged"), this, SLOT(eigenschaft(QDBusMessage)));
    // A modem that comes, goes or gains its voice calls: everything listed anew.
    bus.connect(ofonodienst, QStringLiteral("/"), ofonomanager, QStringLiteral("ModemAdded"), this,
                SLOT(modemgeaendert(QDBusMessage)));
    bus.connect(ofonodienst, QStringLiteral("/"), ofonomanager, QStringLiteral("ModemRemoved"), this,
                SLOT(modemgeaendert(QDBusMessage)));
    bus.connect(ofonodienst, QString(), ofonomodem, QStringLiteral("PropertyChanged"), this,
                SLOT(modemgeaendert(QDBusMessage)));
}

void Tofonoquelle::auflisten()
{
    // Works in two stages like the ModemManager listing, but asks once per modem, as GetCalls
    // returns the calls together with their properties.
    listingbeginnen();
    rufen(QDBusMessage::createMethodCall(ofonodienst, QStringLiteral("/"), ofonomanager, QStringLiteral("GetModems")),
          [this](const QDBusMessage& antwort) {
              if (antwort.type() != QDBusMessage::ReplyMessage)
                  return;
              const auto modems = argument(antwort, 0, "a(oa{sv})");
              if (!modems) {
                  verworfen();
                  return;
              }
              modems->beginArray();
              while (!modems->atEnd()) {
                  QDBusObjectPath modem;
                  QVariantMap eigenschaften;
                  modems->beginStructure();
                  *modems >> modem >> eigenschaften;
                  modems->endStructure();
                  const QVariant schnittstellen = eigenschaften.value(QStringLiteral("Interfaces"));
                  // A string list usually arrives as a QStringList already; the second test covers
                  // one still packed in a QDBusArgument, for which toStringList gives an empty
                  // list. Modems without the voice interface are not asked for calls.
                  if (!schnittstellen.toStringList().contains(ofonoanrufe) &&
                      !(schnittstellen.userType() == qMetaTypeId<QDBusArgument>() &&
                        qdbus_cast<QStringList>(schnittstellen).contains(ofonoanrufe)))
                      continue;
                  // Sent while the answer to GetModems is still being handled, so it is counted
                  // into the listing before that answer is counted off.
                  rufen(QDBusMessage::createMethodCall(ofonodienst, modem.path(), ofonoanrufe, QStringLiteral("GetCalls")),
                        [this](const QDBusMessage& anrufe) {
                            if (anrufe.type() != QDBusMessage::ReplyMessage)
                                return;
                            const auto liste = argument(anrufe, 0, "a(oa{sv})");
                            if (!liste) {
                                verworfen();
                                return;
                            }
                            // Wall-clock seconds, not msjetzt(), which counts milliseconds since
                            // this source was created. One reading serves all calls of the answer.
                            const int64_t jetzt = QDateTime::currentSecsSinceEpoch();
                            std::vector<Tanrufmeldung> aus;
                            liste->beginArray();
                            while (!liste->atEnd()) {
                                QDBusObjectPath anruf;
                                QVariantMap werte;
                                liste->beginStructure();
                                *liste >> anruf >> werte;
                                liste->endStructure();
                                bool fehler = false;
                                const Tofonoanrufwerte w = ofonowerte(werte, fehler);
                                if (fehler)
                                    verworfen();
                                listingpfad(anruf.path().toStdString());
                                ofono_.anruf(anruf.path().toStdString(), w, jetzt, aus);
                            }
                            liste->endArray();
                            // Runs before rufende, so calls found by the listing are told before
                            // the vanished ones end.
                            weitergeben(aus);
                        });
              }
              modems->endArray();
          });
}

void Tofonoquelle::anrufhinzu(const QDBusMessage& nachricht)
{
    if (!signalannehmen())
        return;
    const auto pfad = pfadvon(nachricht, 0);
    // Unlike ModemManager's signal this one brings the properties along, so the call is taken over
    // without a further question.
    const auto werte = argument(nachricht, 1, "a{sv}");
    if (!pfad || !werte) {
        verworfen();
        return;
    }
    bool fehler = false;
    const Tofonoanrufwerte w = ofonowerte(abbildvon(*werte), fehler);
    if (fehler)
        verworfen();
    std::vector<Tanrufmeldung> aus;
    ofono_.anruf(pfad->toStdString(), w, QDateTime::currentSecsSinceEpoch(), aus);
    weitergeben(aus);
}

void Tofonoquelle::eigenschaft(const QDBusMessage& nachricht)
{
    if (!signalannehmen())
        return;
    // PropertyChanged(s name, v value)
    if (nachricht.arguments().size() < 2 || nachricht.arguments().at(0).userType() != QMetaType::QString) {
        verworfen();
        return;
    }
    const QString name = nachricht.arguments().at(0).toString();
    // The value, also when a sender wrapped it in a variant once more.
    QVariant wert = nachricht.arguments().at(1);
    // QtDBus delivers an argument of type v as a QDBusVariant, so the first round is the normal
    // case. At most four layers are removed, which bounds the work; a value packed deeper stays
    // wrapped and fails the text test in ofonowerte if its name is one looked for.
    for (int tiefe = 0; tiefe < 4 && wert.userType() == qMetaTypeId<QDBusVariant>(); ++tiefe)
        wert = wert.value<QDBusVariant>().variant();
    // A map with this single entry lets ofonowerte do the checking. A property it does not look
    // for leaves all fields empty.
    QVariantMap m;
    m.insert(name, wert);
    bool fehler = false;
    const Tofonoanrufwerte w = ofonowerte(m, fehler);
    // Here the message is dropped as a whole, since its only value is the faulty one.
    if (fehler) {
        verworfen();
        return;
    }
    std::vector<Tanrufmeldung> aus;
    ofono_.anruf(nachricht.path().toStdString(), w, QDateTime::currentSecsSinceEpoch(), aus);
    weitergeben(aus);
}

void Tofonoquelle::modemgeaendert(const QDBusMessage& nachricht)
{
    if (!signalannehmen())
        return;
    // ModemAdded and ModemRemoved always lead to a listing. Of the property changes only
    // "Interfaces" does, as it shows whether a modem offers voice calls; a change of "Online", for
    // example, ends here. A listing already running is simply outdated by the new one.
    if (nachricht.member() == QLatin1String("PropertyChanged") &&
        (nachricht.arguments().isEmpty() || nachricht.arguments().at(0).toString() != QLatin1String("Interfaces")))
        return;
    auflisten();
}
