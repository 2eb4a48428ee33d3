// Follows whether the desktop has a system tray. A tray that comes up after the meter
// (the usual race of programs started with the session) still gets the meter's icon.
#pragma once
#include <QObject>
#include <functional>

class QTimer;

class Ttraywaechter : public QObject {
    Q_OBJECT
public:
    using Tverfuegbar = std::function<bool()>;
    // verfuegbar: whether there is a tray now; empty for the platform's own answer.
    explicit Ttraywaechter(QObject* eltern, Tverfuegbar verfuegbar = {});
    // Each look asks the desktop (its session bus, the X server), which costs more than a
    // running call: often while the session starts, seldom once it has settled.
    static constexpr int intervall = 10000;      // ms between two looks at first
    static constexpr int fruehelooks = 12;       // so for the first two minutes
    static constexpr int spaetintervall = 60000; // then once a minute

    // Looks at once, then every intervall until the tray is there.
    void starten();
    // One look; da() the first time the tray is there, after which nothing is looked at.
    void pruefen();
    bool gefunden() const { return gefunden_; }

signals:
    void da();

private:
    Tverfuegbar verfuegbar_;
    QTimer* uhr_ = nullptr;
    bool gefunden_ = false;
    int looks_ = 0;
};
