// Desktop notifications through the session bus's notification service
// (org.freedesktop.Notifications), for a desktop that shows no tray. The meter keeps one
// notification of its own: each new one replaces the one before instead of piling up.
#pragma once
#include "util/ergebnis.h"
#include <QObject>
#include <QString>
#include <optional>
#include <utility>

class QDBusPendingCallWatcher;

// The name and the icon the desktop entry gives the meter.
inline constexpr const char* mitteilungsname = "Kostometer";
inline constexpr const char* mitteilungssymbol = "kostometer";
inline constexpr const char* mitteilungseintrag = "kostometer";

class Tmitteilung : public QObject {
    Q_OBJECT
public:
    // The bus is reached at the first question, not at the start.
    explicit Tmitteilung(QObject* parent = nullptr);
    ~Tmitteilung() override;

    // Whether the session bus has the service, running or to be started on demand.
    bool verfuegbar();
    // Shows the text, replacing the meter's notification before, or says that there is no
    // service. Never waits for the service: its answer comes later.
    Tergebnis zeigen(const QString& titel, const QString& text);
    // The service's number of the meter's notification; 0 before the first answer.
    uint nummer() const { return nummer_; }

signals:
    // The service took a notification under this number.
    void gezeigt(uint nummer);

private:
    void senden(const QString& titel, const QString& text);
    void beantwortet(QDBusPendingCallWatcher* antwort);

    bool verbunden_ = false;
    uint nummer_ = 0;
    bool wartet_ = false;  // a Notify is on its way: the next one waits for its number
    std::optional<std::pair<QString, QString>> naechste_;
};
