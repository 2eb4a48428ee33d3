// Start-up: the platform services, the main window shown, the message loop.
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "app/qtdrucker.h"
#include "ui/ttarif.h"
#include "modem/traeger.h"
#include "app/instanz.h"
#include "app/kontext.h"
#include "app/pfade.h"
#include "app/ton.h"

namespace {

// With KOSTO_BENCH_FENSTER set, the start-up benchmark (bench/start_bench.cpp) learns
// when the window is up: at the first expose of the mapped window (which Qt paints and
// flushes at once) the X server is synced, "mapped" goes to stdout and the message loop
// ends. The floor program bench/boden/boden.cpp has the same hook.
class Fensterbereit : public QObject {
public:
    Fensterbereit()
    {
        if (qEnvironmentVariableIsSet("KOSTO_BENCH_FENSTER"))
            QCoreApplication::instance()->installEventFilter(this);
    }

private:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Expose && o->isWindowType() && static_cast<QWindow*>(o)->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                QGuiApplication::sync();
                std::puts("mapped");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("kostometer");
    QApplication::setDesktopFileName("kostometer");
    QApplication::setWindowIcon(QIcon(":/kostometer/icons/kostometer.svg"));
    // The windows were laid out in Arial; Liberation Sans has its metrics.
    QFont schrift("Liberation Sans");
    schrift.setStyleHint(QFont::SansSerif);
    QApplication::setFont(schrift);

    const Tinstanzsperre sperre(Tinstanzsperre::standarddatei());
    Tsystemuhr systemuhr;
    Tkontext kontext;
    kontext.uhr = &systemuhr;
    kontext.pfade = programmpfadeermitteln();
    // Sounds lie beside the program file in a build, or in the installed sound folder.
    Tqtton ton(kontext.pfade.programmdatei.parent_path().string(), kontext.pfade.tonverzeichnis().string());
    kontext.ton = &ton;
    Tlinuxseriell seriell;
    kontext.seriell = &seriell;
    kontext.drucker = qtdruckerfabrik(kontext.pfade.programmverzeichnis);
    kontext.ersteinstanz = sperre.ersteinstanz();

    // The log viewer, the number editor and the modem dialog are made when first opened.
    Ttarifform tarifform(kontext);
    Fensterbereit fensterbereit;
    tarifform.show();
    const int ergebnis = app.exec();
    return ergebnis;
}
