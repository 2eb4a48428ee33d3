// Start-up: the platform services, the main window shown, the message loop.
#include <QApplication>
#include <filesystem>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include "util/datei.h"
#include "platform/signalwaechter.h"
#include <QSessionManager>
#include <QMessageBox>
#include <QLocale>
#include <QLibraryInfo>
#include <QTranslator>
#include <QFont>
#include <QIcon>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/anbieterauftrag.h"
#include "cli/befehlszeile.h"
#include "cli/wochenauftrag.h"
#include "remote/fernserver.h"
#include "remote/fernsocket.h"
#include "ui/nachstart.h"
#include "ui/symbol.h"
#include "ui/tarifform.h"
#include "ui/zusatzfenster.h"
#include "modem/traegerwaechter.h"
#include "platform/instanzsperre.h"
#include "platform/kontext.h"
#include "platform/mitteilung.h"
#include "platform/pfade.h"
#include "platform/modulton.h"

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

// Text to stdout or stderr through the C library: the C++ streams would set up all of
// the C++ library's locale at the window's start, for a few lines of messages.
void schreiben(std::FILE* wohin, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), wohin);
    std::fflush(wohin);
}

void melden(std::string_view text)
{
    schreiben(stderr, std::string("kostometer: ").append(text).append("\n"));
}

// Qt's own texts in German: "Ja", "Nein", "Abbrechen", the edit fields' menus. None is on
// the window's first paint, so Qt's translation is read when Qt first asks for a text:
// at the first box or menu.
class Tqtdeutsch final : public QTranslator {
public:
    QString translate(const char* kontext, const char* quelle, const char* unterscheidung, int n) const override
    {
        // Qt asks each translator it is given for the direction of writing, at once.
        if (qstrcmp(kontext, "QGuiApplication") == 0 && qstrcmp(quelle, "QT_LAYOUT_DIRECTION") == 0)
            return QStringLiteral("LTR");
        // Any thread may ask first. Without Qt's translation its English texts stay.
        std::call_once(gelesen_, [this] {
            da_ = qtbase_.load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        });
        return da_ ? qtbase_.translate(kontext, quelle, unterscheidung, n) : QString();
    }
    bool isEmpty() const override { return false; }

private:
    mutable std::once_flag gelesen_;
    mutable bool da_ = false;
    mutable QTranslator qtbase_;
};

int ausgeben(const Tauftragsergebnis& e)
{
    schreiben(stdout, e.ausgabe);
    schreiben(stderr, e.fehler);
    return e.code;
}

// The jobs without a window: no QApplication, so no display is needed.
int auftragausfuehren(const Tbefehl& befehl)
{
    if (befehl.auftrag == Tauftrag::hilfe)
        return ausgeben(hilfeauftrag());
    if (befehl.auftrag == Tauftrag::version)
        return ausgeben(versionsauftrag(KOSTO_VERSION));
    const Twert<Tprogrammpfade> gefunden = auftragspfade(befehl);
    if (!gefunden)
        return ausgeben(auftragsfehler(gefunden.ergebnis()));
    const Tprogrammpfade& pfade = *gefunden;
    switch (befehl.auftrag) {
    case Tauftrag::kosten: {
        Tsystemuhr uhr;
        return ausgeben(kostenauftrag(befehl, pfade, uhr.jetzt()));
    }
    case Tauftrag::woche:
    case Tauftrag::billigste: {
        Tsystemuhr uhr;
        return ausgeben(befehl.auftrag == Tauftrag::woche ? wochenauftrag(befehl, pfade, uhr.jetzt())
                                                          : billigsteauftrag(befehl, pfade, uhr.jetzt()));
    }
    case Tauftrag::exportieren: {
        Tsystemuhr uhr;
        return ausgeben(exportauftrag(befehl, pfade, uhr.jetzt(),
                                      [](std::string_view teil) { std::fwrite(teil.data(), 1, teil.size(), stdout); }));
    }
    case Tauftrag::anbietereinlesen:
        return ausgeben(anbietereinlesenauftrag(befehl, pfade));
    case Tauftrag::anbieterliste:
        return ausgeben(anbieterlistenauftrag(pfade));
    case Tauftrag::start:
    case Tauftrag::stopp:
    case Tauftrag::status:
    case Tauftrag::waehlen:
        return ausgeben(fernauftrag(befehl, [&] { return meterstarten(pfade.programmdatei, befehl.datenordner); }));
    case Tauftrag::hilfe:
    case Tauftrag::version:
    case Tauftrag::fenster:
        break;
    }
    return endefehler;
}

}  // namespace

int main(int argc, char** argv)
{
    // One malloc arena for all threads: Qt's X11 and D-Bus threads, the sound system's and
    // the thread pool's would each make one of their own, resident memory for a few
    // allocations apiece, and none of them allocates enough to contend for the lock.
    mallopt(M_ARENA_MAX, 1);
    const Twert<Tbefehl> gelesen = befehlszeilelesen(std::vector<std::string>(argv + 1, argv + argc));
    if (!gelesen)
        return ausgeben(gebrauchsfehler(gelesen.grund()));
    const Tbefehl& befehl = *gelesen;
    if (befehl.auftrag != Tauftrag::fenster)
        return auftragausfuehren(befehl);

    // Without a screen Qt would abort; the user learns why and what runs without one.
    if (const Tergebnis anzeige = anzeigepruefen(befehl.qtargumente); !anzeige) {
        melden(anzeige.grund());
        return endefehler;
    }
    // Qt sees its own options only; it keeps a reference to the count.
    std::vector<std::string> qttexte{argv[0]};
    qttexte.insert(qttexte.end(), befehl.qtargumente.begin(), befehl.qtargumente.end());
    std::vector<char*> qtargv;
    for (std::string& t : qttexte)
        qtargv.push_back(t.data());
    qtargv.push_back(nullptr);
    int qtargc = int(qttexte.size());
    QApplication app(qtargc, qtargv.data());
    QApplication::setApplicationName("kostometer");
    QApplication::setDesktopFileName("kostometer");
    QApplication::setWindowIcon(symbol("kostometer"));
    // The windows were laid out in Arial; Liberation Sans has its metrics.
    QFont schrift("Liberation Sans");
    schrift.setStyleHint(QFont::SansSerif);
    QApplication::setFont(schrift);
    // What can wait until the window is on the screen runs after its first paint.
    Tnachstart nachstart;
    Tqtdeutsch qtdeutsch;
    QApplication::installTranslator(&qtdeutsch);

    Tsystemuhr systemuhr;
    Tkontext kontext;
    kontext.uhr = &systemuhr;
    kontext.pfade = programmpfadeermitteln(befehl.datenordner);
    // Without a place of the user's own for the lock, this meter is the first: no other
    // user can make it a second one without watch and remote control.
    const Twert<std::filesystem::path> sperrort = Tinstanzsperre::standarddatei(kontext.pfade.windowsverzeichnis);
    if (!sperrort)
        melden("keine Instanzsperre, andere Kostometer werden nicht erkannt: " + sperrort.grund());
    const Tinstanzsperre sperre(sperrort ? *sperrort : std::filesystem::path());
    // Saves that a kill interrupted left temporary files; none of them is partial data.
    tempdateienaufraeumen(kontext.pfade.telefonbuchdatei());
    tempdateienaufraeumen(kontext.pfade.profildatei());
    // A build folder kept the data beside the program before; it moves to the data folder.
    // An installed program never kept its data beside itself: its folder is not searched.
    const bool installiert = std::filesystem::is_directory(kontext.pfade.programmdatei.parent_path() / ".." / "share" / "kostometer");
    const Tumzug umzug = befehl.datenordner.empty() && !installiert
                             ? datenumziehen(kontext.pfade.programmdatei.parent_path(), kontext.pfade.programmverzeichnis,
                                             kontext.pfade.telefonbuchdatei().filename().string())
                             : Tumzug{};
    // Sounds lie beside the program file in a build, or in the installed sound folder. The
    // sound system is loaded for the first sound, once the window is up: the sound of the
    // first refresh follows the window's first paint.
    Tmodulton ton(kontext.pfade.programmdatei.parent_path().string(), kontext.pfade.tonverzeichnis().string(), {},
                  [&nachstart](std::function<void()> arbeit) { nachstart.spaeter(std::move(arbeit)); });
    kontext.ton = &ton;
    Tlinuxseriell seriell;
    kontext.seriell = &seriell;
    Tlinuxquellen quellen;
    kontext.quellen = &quellen;
    // The printer, like the analysis, comes with the windows module when first used.
    kontext.drucker = [ordner = kontext.pfade.programmverzeichnis] { return zusatzfenster().druckflaeche(ordner); };
    kontext.ersteinstanz = sperre.ersteinstanz();
    kontext.instanzstufe = sperre.stufe();
    // The desktop's notifications stand in for the tray's messages where no tray is.
    Tmitteilung mitteilung;
    kontext.mitteilung = &mitteilung;

    // The application outlives its windows and the remote server, which observe it. The
    // log viewer, the number editor and the modem dialog are made when first opened.
    Tanwendung anwendung(anwendungsdienste(kontext));
    Ttarifform tarifform(kontext, anwendung);
    // Only the first instance takes remote commands, as only it lets the line start calls.
    Tfernserver fernserver(anwendung);
    if (kontext.ersteinstanz) {
        const Twert<std::filesystem::path> ort = fernsocketort();
        const Tergebnis gelauscht = ort ? fernserver.lauschen(*ort) : ort.ergebnis();
        if (!gelauscht)
            melden("keine Fernsteuerung: " + gelauscht.grund());
    }
    // The desktop's end (SIGTERM at logout, the session manager) ends as Beenden does; a
    // second signal while that end is under way ends at once.
    Tsignalwaechter signale;
    QObject::connect(&signale, &Tsignalwaechter::beendenverlangt, &tarifform, [&tarifform](int anzahl) {
        if (anzahl == 1) {
            // Nobody may be there to answer a box: the end tells its failures and goes on.
            tarifform.beenden(false, true);
            tarifform.close();
            QCoreApplication::quit();
        } else {
            melden("beendet ohne zu speichern");
            QCoreApplication::exit(1);
            if (anzahl > 2)
                std::_Exit(1);
        }
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &tarifform,
                     [&tarifform](QSessionManager&) { tarifform.beenden(false, true); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &tarifform, [&tarifform] { tarifform.beenden(false, true); });

    Fensterbereit fensterbereit;
    tarifform.show();
    if (!umzug.verschoben.empty() || !umzug.fehler.empty()) {
        QString text = QString::fromUtf8("Telefonbuch und Protokolle liegen jetzt in %1.")
                           .arg(QString::fromStdString(kontext.pfade.programmverzeichnis.string()));
        for (const auto& f : umzug.fehler)
            text += QString::fromUtf8("\nNicht verschoben: %1").arg(QString::fromStdString(f.string()));
        melden(text.toStdString());
        nachstart.spaeter([&tarifform, text] { QMessageBox::information(&tarifform, "Kostometer", text); });
    }
    const int ergebnis = app.exec();
    return ergebnis;
}
