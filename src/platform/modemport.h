// The modem's serial port for the dial-out: 9600 baud, 8 data bits, no parity, one stop
// bit, no flow control, with an flock and TIOCEXCL on it while it is open; the port comes
// with the modem module at the first dial-out. Nothing here waits for the device: what it sends comes as a signal, a
// failure too.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

#include "modem/waehlen.h"

class Tserielleleitung;

class Tmodemport : public QObject, public Tmodemleitung {
    Q_OBJECT
public:
    explicit Tmodemport(QObject* parent = nullptr);
    ~Tmodemport() override;

    Tergebnis oeffnen(const std::string& geraet) override;
    void senden(std::string_view bytes) override;
    // What is still to be written goes out first, for at most a tenth of a second.
    void schliessen() override;
    bool offen() const;
    std::optional<bool> dcd() const override;

signals:
    void empfangen(const QByteArray& bytes);
    // The device failed while open (pulled out, an I/O error); German, with the reason.
    void ausgefallen(const QString& grund);

private:
    std::shared_ptr<Tserielleleitung> leitung_;  // made at the first opening
};
