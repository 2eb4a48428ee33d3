// Work that can wait until the program's window is on the screen, such as loading the
// sound system for the first sound: it runs once the first window has been painted,
// or after a bound when none is shown by then.
#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

class Tnachstart : public QObject {
public:
    explicit Tnachstart(int hoechstensms = 2000);
    // Runs the work from the message loop: after the first paint, at once after it.
    void spaeter(std::function<void()> arbeit);

private:
    bool eventFilter(QObject* o, QEvent* e) override;
    void bereit();

    std::vector<std::function<void()>> arbeiten_;
    bool bereit_ = false;
    QTimer notfall_;
};
