#include "platform/serielleleitung.h"

#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <poll.h>

#include "modem/anschluss.h"

namespace {

constexpr int schreibfrist = 100;  // ms for the last command before the port closes

// The device on a descriptor of our own (Tanschluss), watched by the event loop: Qt
// Serial Port would take a lock file of its own form beside ours and remove whatever
// lock it finds at the close. Nothing here waits for the device: what it sends comes
// through the melder, a failure too.
class Tqtleitung final : public Tserielleleitung {
public:
    explicit Tqtleitung(Tleitungsmelder melder) : melder_(std::move(melder)) {}
    ~Tqtleitung() override { schliessen(); }

    Tergebnis oeffnen(const std::string& geraet) override
    {
        schliessen();
        if (Tergebnis e = anschluss_.oeffnen(geraet); !e)
            return e;
        lesen_ = std::make_unique<QSocketNotifier>(anschluss_.fd(), QSocketNotifier::Read);
        // Queued, so the dial-out may close the port from what it is told.
        QObject::connect(lesen_.get(), &QSocketNotifier::activated, lesen_.get(), [this] { lesen(); },
                         Qt::QueuedConnection);
        schreiben_ = std::make_unique<QSocketNotifier>(anschluss_.fd(), QSocketNotifier::Write);
        schreiben_->setEnabled(false);
        QObject::connect(schreiben_.get(), &QSocketNotifier::activated, schreiben_.get(), [this] { weiterschreiben(); });
        return {};
    }
    void senden(std::string_view bytes) override
    {
        if (!anschluss_.offen())
            return;
        ausgang_.append(bytes);
        weiterschreiben();
    }
    void schliessen() override
    {
        if (!anschluss_.offen())
            return;
        // What is still to be written goes out first, for at most a tenth of a second.
        if (!ausgang_.empty()) {
            pollfd p{anschluss_.fd(), POLLOUT, 0};
            for (int runde = 0; runde < schreibfrist / 10 && !ausgang_.empty() && ausgefallen_.empty(); ++runde)
                if (::poll(&p, 1, 10) > 0)
                    weiterschreiben();
        }
        lesen_.reset();
        schreiben_.reset();
        ausgang_.clear();
        ausgefallen_.clear();
        anschluss_.schliessen();
    }
    bool offen() const override { return anschluss_.offen(); }
    std::optional<bool> dcd() const override { return anschluss_.dcd(); }

private:
    void lesen()
    {
        if (!anschluss_.offen())
            return;
        const Twert<std::string> e = anschluss_.lesen();
        if (!e)
            ausfallen(e.grund());  // gone or failed alike
        else if (!e->empty() && melder_.empfangen)
            melder_.empfangen(QByteArray(e->data(), qsizetype(e->size())));
        // Nothing: another reader was quicker, no failure.
    }
    void weiterschreiben()
    {
        if (!anschluss_.offen() || ausgang_.empty()) {
            if (schreiben_)
                schreiben_->setEnabled(false);
            return;
        }
        const Twert<size_t> n = anschluss_.schreiben(ausgang_);
        if (!n) {
            ausfallen(n.grund());
            return;
        }
        ausgang_.erase(0, *n);
        if (schreiben_)
            schreiben_->setEnabled(!ausgang_.empty());
    }
    void ausfallen(const std::string& grund)
    {
        // Said once: the notifiers of a device that is gone would fire on and on.
        if (!ausgefallen_.empty())
            return;
        ausgefallen_ = grund;
        if (lesen_)
            lesen_->setEnabled(false);
        if (schreiben_)
            schreiben_->setEnabled(false);
        // Told from the event loop, never from within a write the dial-out is making;
        // a port closed meanwhile takes its news with it.
        if (melder_.ausgefallen && lesen_)
            QMetaObject::invokeMethod(
                lesen_.get(), [this, text = QString::fromStdString(grund)] { melder_.ausgefallen(text); },
                Qt::QueuedConnection);
    }

    Tleitungsmelder melder_;
    Tanschluss anschluss_;
    std::unique_ptr<QSocketNotifier> lesen_, schreiben_;
    std::string ausgang_;
    std::string ausgefallen_;
};

}  // namespace

std::unique_ptr<Tserielleleitung> qtserielleleitung(Tleitungsmelder melder)
{
    return std::make_unique<Tqtleitung>(std::move(melder));
}
