// The dial-out in the running program: the port, the protocol and the dial tone that
// plays every five seconds while the modem dials and the handset is waited for. The
// main window owns one and passes on the presses of Anwählen, Start, Stop and Beenden.
#pragma once
#include "util/ergebnis.h"
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "modem/waehlen.h"
#include "settings/einstellungen.h"
#include "util/uhr.h"

class QTimer;
class Tmodemport;

constexpr int freitimerintervall = 5000;  // ms between two dial tones
constexpr int wahltakt = 200;             // ms between two looks at the frists

class Twahlsteuerung : public QObject {
    Q_OBJECT
public:
    // tonspielen plays a sound by its bare name; sperrordner holds the UUCP locks.
    Twahlsteuerung(const Tuhr& uhr, std::function<void(const std::string&)> tonspielen,
                   std::filesystem::path sperrordner, QObject* parent = nullptr);
    ~Twahlsteuerung() override;

    // Begins dialling, or says why it cannot (the reason stays as meldung()).
    Tergebnis waehlen(const std::string& geraet, const Twahlauftrag& auftrag);
    // Ends the dial-out at once without a word; the modem is hung up, then the port
    // closes and the locks go (Twahlvorgang::auflegen).
    void auflegen();
    bool aktiv() const;
    // The port is still open and locked: while it dials and while it hangs up.
    bool haeltport() const;
    // DCD of geraet while the dial-out holds it open; nullopt otherwise.
    std::optional<bool> eigenerdcd(const std::string& geraet) const;
    // While active: "Wählt 0301234…", "Besetzt – neuer Versuch in 30 s"; else empty.
    QString zustandstext() const;
    // Why the last dial-out ended by itself; empty after a hang-up by the user.
    QString meldung() const;

    QTimer* freitimer() const { return freitimer_; }
    void freitimerTimer();
    // The frists and the redial, on the wahltakt timer; tests step their clock and call it.
    void wahltaktTimer();

signals:
    // The state text changed, or the dial-out began or ended.
    void zustandgeaendert();
    // The dial-out ended by itself; the reason is meldung().
    void beendet(const QString& meldung);

private:
    void nachsehen();

    std::function<void(const std::string&)> tonspielen_;
    Tmodemport* port_;
    std::unique_ptr<Twahlvorgang> vorgang_;
    QTimer* freitimer_;
    QTimer* takt_;
    bool warAktiv_ = false;
    QString letztertext_;
};
