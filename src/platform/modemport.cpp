/*
 * Forwards the dial-out's calls to a serial line object that the first successful oeffnen makes
 * and later openings reuse; until it exists, senden and schliessen do nothing, offen is false and
 * dcd has no value.
 */
#include "platform/modemport.h"

#include "platform/serielleleitung.h"

Tmodemport::Tmodemport(QObject* parent) : QObject(parent) {}

Tmodemport::~Tmodemport()
{
    schliessen();
}

Tergebnis Tmodemport::oeffnen(const std::string& geraet)
{
    if (!leitung_) {
        // Queued on this object's thread, as the port's own signals were.
        Tleitungsmelder melder;
        melder.empfangen = [this](const QByteArray& bytes) { emit empfangen(bytes); };
        melder.ausgefallen = [this](const QString& grund) { emit ausgefallen(grund); };
        Twert<std::shared_ptr<Tserielleleitung>> leitung = serielleleitung(std::move(melder));
        // leitung_ stays null here, so the next oeffnen tries again to make the line.
        if (!leitung)
            return Tergebnis::fehler("Das Modem kann nicht angesprochen werden: " + leitung.grund());
        leitung_ = std::move(*leitung);
    }
    return leitung_->oeffnen(geraet);
}

void Tmodemport::senden(std::string_view bytes)
{
    if (leitung_)
        leitung_->senden(bytes);
}

void Tmodemport::schliessen()
{
    if (leitung_)
        leitung_->schliessen();
}

bool Tmodemport::offen() const
{
    return leitung_ && leitung_->offen();
}

std::optional<bool> Tmodemport::dcd() const
{
    return leitung_ ? leitung_->dcd() : std::nullopt;
}
