#include "platform/modemport.h"

#include <QSerialPort>
#include <filesystem>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int schreibfrist = 100;  // ms for the last command before the port closes

}  // namespace

Tmodemport::Tmodemport(QObject* parent) : QObject(parent), port_(new QSerialPort(this))
{
    // Queued, so the dial-out may close the port from what it is told.
    connect(port_, &QSerialPort::readyRead, this, &Tmodemport::lesen, Qt::QueuedConnection);
    connect(
        port_, &QSerialPort::errorOccurred, this,
        [this](QSerialPort::SerialPortError fehler) {
            if (!port_->isOpen())
                return;
            if (fehler == QSerialPort::ResourceError || fehler == QSerialPort::ReadError ||
                fehler == QSerialPort::WriteError || fehler == QSerialPort::UnknownError)
                emit ausgefallen(port_->errorString());
        },
        Qt::QueuedConnection);
}

Tmodemport::~Tmodemport()
{
    schliessen();
}

Tergebnis Tmodemport::oeffnen(const std::string& geraet)
{
    std::error_code fehler;
    if (!std::filesystem::exists(geraet, fehler))
        return Tergebnis::fehler(portfehlertext(Tportfehler::fehlt, geraet));
    port_->setPortName(QString::fromStdString(geraet));
    port_->setBaudRate(QSerialPort::Baud9600);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError art = port_->error();
        const std::string grund = port_->errorString().toStdString();
        port_->clearError();
        if (art == QSerialPort::DeviceNotFoundError)
            return Tergebnis::fehler(portfehlertext(Tportfehler::fehlt, geraet));
        if (art == QSerialPort::PermissionError && ::access(geraet.c_str(), R_OK | W_OK) != 0)
            return Tergebnis::fehler(portfehlertext(Tportfehler::keinrecht, geraet));
        return Tergebnis::fehler(portfehlertext(Tportfehler::sonst, geraet, grund));
    }
    // Qt opens the device exclusively; the carrier watch only asks for the line state
    // (TIOCMGET) and must still be let in. The UUCP lock keeps other programs out.
    ::ioctl(static_cast<int>(port_->handle()), TIOCNXCL);
    port_->clear(QSerialPort::Input);  // what an earlier session left unread is no answer to us
    return {};
}

void Tmodemport::senden(std::string_view bytes)
{
    if (port_->isOpen())
        port_->write(bytes.data(), qint64(bytes.size()));
}

void Tmodemport::schliessen()
{
    if (!port_->isOpen())
        return;
    if (port_->bytesToWrite() > 0)
        port_->waitForBytesWritten(schreibfrist);
    port_->close();
    port_->clearError();
}

bool Tmodemport::offen() const
{
    return port_->isOpen();
}

void Tmodemport::lesen()
{
    if (!port_->isOpen())
        return;
    const QByteArray bytes = port_->readAll();
    if (!bytes.isEmpty())
        emit empfangen(bytes);
}
