#include "platform/serielleleitung.h"

#include <QObject>
#include <QSerialPort>
#include <filesystem>
#include <sys/ioctl.h>
#include <unistd.h>

#include "modem/waehlen.h"

namespace {

constexpr int schreibfrist = 100;  // ms for the last command before the port closes

// 9600 baud, 8 data bits, no parity, one stop bit, no flow control. Nothing here waits
// for the device: what it sends comes through the melder, a failure too.
class Tqtleitung final : public Tserielleleitung {
public:
    explicit Tqtleitung(Tleitungsmelder melder) : melder_(std::move(melder))
    {
        // Queued, so the dial-out may close the port from what it is told.
        QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] { lesen(); }, Qt::QueuedConnection);
        QObject::connect(
            &port_, &QSerialPort::errorOccurred, &port_,
            [this](QSerialPort::SerialPortError fehler) {
                if (!port_.isOpen())
                    return;
                if (fehler == QSerialPort::ResourceError || fehler == QSerialPort::ReadError ||
                    fehler == QSerialPort::WriteError || fehler == QSerialPort::UnknownError)
                    if (melder_.ausgefallen)
                        melder_.ausgefallen(port_.errorString());
            },
            Qt::QueuedConnection);
    }
    ~Tqtleitung() override { schliessen(); }

    Tergebnis oeffnen(const std::string& geraet) override
    {
        std::error_code fehler;
        if (!std::filesystem::exists(geraet, fehler))
            return Tergebnis::fehler(portfehlertext(Tportfehler::fehlt, geraet));
        port_.setPortName(QString::fromStdString(geraet));
        port_.setBaudRate(QSerialPort::Baud9600);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!port_.open(QIODevice::ReadWrite)) {
            const QSerialPort::SerialPortError art = port_.error();
            const std::string grund = port_.errorString().toStdString();
            port_.clearError();
            if (art == QSerialPort::DeviceNotFoundError)
                return Tergebnis::fehler(portfehlertext(Tportfehler::fehlt, geraet));
            if (art == QSerialPort::PermissionError && ::access(geraet.c_str(), R_OK | W_OK) != 0)
                return Tergebnis::fehler(portfehlertext(Tportfehler::keinrecht, geraet));
            return Tergebnis::fehler(portfehlertext(Tportfehler::sonst, geraet, grund));
        }
        // Qt opens the device exclusively; the carrier watch only asks for the line state
        // (TIOCMGET) and must still be let in. The UUCP lock keeps other programs out.
        ::ioctl(static_cast<int>(port_.handle()), TIOCNXCL);
        port_.clear(QSerialPort::Input);  // what an earlier session left unread is no answer to us
        return {};
    }
    void senden(std::string_view bytes) override
    {
        if (port_.isOpen())
            port_.write(bytes.data(), qint64(bytes.size()));
    }
    void schliessen() override
    {
        if (!port_.isOpen())
            return;
        if (port_.bytesToWrite() > 0)
            port_.waitForBytesWritten(schreibfrist);
        port_.close();
        port_.clearError();
    }
    bool offen() const override { return port_.isOpen(); }

private:
    void lesen()
    {
        if (!port_.isOpen())
            return;
        const QByteArray bytes = port_.readAll();
        if (!bytes.isEmpty() && melder_.empfangen)
            melder_.empfangen(bytes);
    }

    Tleitungsmelder melder_;
    QSerialPort port_;
};

}  // namespace

std::unique_ptr<Tserielleleitung> qtserielleleitung(Tleitungsmelder melder)
{
    return std::make_unique<Tqtleitung>(std::move(melder));
}
