// Opens the month of March 1996 of a data folder in the log viewer, then what its calls
// would have cost under another zone, and ends. Run under /usr/bin/time -v, it gives
// the peak memory of both for a large month (bench/speicher.sh).
#include "ui/protokolldialog.h"
#include "ui/protokollmodell.h"
#include "ui/tarifform.h"
#include "ui/vergleichsdialog.h"
#include "stelluhr.h"
#include "testpfade.h"
#include <QApplication>
#include <QComboBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: protokollspeicher ORDNER [--vergleich]\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    Tstelluhr uhr({1996, 3, 15, 12, 0, 0, 0});
    Tkontext kontext;
    kontext.uhr = &uhr;
    kontext.pfade = testpfade(std::filesystem::path(argv[1]));
    Tanwendung anwendung(anwendungsdienste(kontext));
    Tprotokolldialog dialog(kontext, anwendung);
    dialog.show();
    QApplication::processEvents();
    std::printf("Zeilen im Protokoll: %d\n", dialog.modell().rowCount());
    if (argc > 2 && std::strcmp(argv[2], "--vergleich") == 0) {
        Tvergleichsdialog vergleich(anwendung, "M\u00e4rz 1996", dialog.monatsdaten(), {});
        vergleich.show();
        QApplication::processEvents();
        // Another zone: the table is worked out again.
        vergleich.findChild<QComboBox*>("tarifwahl")->setCurrentIndex(1);
        QApplication::processEvents();
        std::printf("Neu berechnet: %zu\n", vergleich.vergleich().neu.size());
    }
    return 0;
}
