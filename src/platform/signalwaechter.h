// The desktop's way of ending a program (SIGTERM at logout or shutdown, SIGINT, SIGHUP)
// brought into the message loop, so the meter can end as Beenden does.
#pragma once
#include <QObject>

class QSocketNotifier;

class Tsignalwaechter : public QObject {
    Q_OBJECT
public:
    explicit Tsignalwaechter(QObject* parent = nullptr);
    ~Tsignalwaechter() override;

signals:
    // The first asks for an orderly end; a second one while that end is still under
    // way asks to end at once.
    void beendenverlangt(int anzahl);

private:
    void lesen();
    QSocketNotifier* melder_ = nullptr;
    int anzahl_ = 0;
};
